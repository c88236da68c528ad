/*
 * Registers itself as the desktop services' handler for one scheme, records each URL handed to its
 * Open slot, and unregisters on destruction.
 */
#include "tests/ui/OpenedUrls.h"

#include <QDesktopServices>

namespace pixtora::testing {

OpenedUrls::OpenedUrls(const QString& scheme) : scheme_(scheme) {
    QDesktopServices::setUrlHandler(scheme, this, "Open");
}

OpenedUrls::~OpenedUrls() { QDesktopServices::unsetUrlHandler(scheme_); }

void OpenedUrls::Open(const QUrl& url) { urls.push_back(url); }

}  // namespace pixtora::testing
