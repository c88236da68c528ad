#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <vector>

namespace pixtora::testing {

// Stands in for the desktop's handler of one URL scheme while it lives and records
// every URL the program asks the desktop to open.
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    explicit OpenedUrls(const QString& scheme);
    ~OpenedUrls() override;

    // The URLs opened so far, oldest first.
    std::vector<QUrl> urls;

public slots:
    // Called by the desktop services for each URL of the scheme.
    void Open(const QUrl& url);

private:
    QString scheme_;
};

}  // namespace pixtora::testing
