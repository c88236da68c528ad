#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "tests/site/RendererFixture.h"

namespace pixtora::testing {

// A progress dialog that records what reaches it while its flag says the publish runs.
class RecordedProgress : public PublishProgress {
public:
    void AppendLogLine(const std::string& text) override { lines.push_back(text); }
    void SetProgress(int percent) override { positions.push_back(percent); }
    int Running() const override { return running; }

    std::vector<std::string> lines;
    std::vector<int> positions;
    // Cleared by a test's other thread while the renderer runs.
    std::atomic<int> running = 1;
};

// The theme.xml of the test themes: out index.html, outext html, an index of the given
// type, the four stylesheets named after their pages and two theme files.
std::string ThemeXml(const std::string& indexType = "single");

// A renderer with a theme folder and a progress dialog.
class SiteTest : public RendererTest {
protected:
    SiteTest();

    // Copies the sample theme of the fixtures into the theme folder.
    void UseSampleTheme();
    // A theme whose stylesheets copy the page document, so each page file holds the
    // document its stylesheet sees.
    void UseIdentityTheme(const std::string& themeXml = ThemeXml());
    // Replaces one stylesheet of the theme folder.
    void WriteStylesheet(const std::string& name, const std::string& body);

    // The remote paths of the upload list, in order.
    std::vector<std::string> RemotePaths() const;
    // The page document written to the output folder under this name.
    XmlDocument Page(const std::string& localName) const;
    // The names of the files in the output folder, sorted.
    std::vector<std::string> OutputFiles() const;
    // The links of every page in the output folder (the feed aside) below the base path,
    // each as the remote path it names: a link to a folder names its index.html. Links
    // to the home page and to the W3C's document type are left out.
    std::vector<std::string> PageLinks() const;
    // The links of PageLinks that name no page of the upload list.
    std::vector<std::string> LinksToNothing() const;

    RecordedProgress progress;
};

}  // namespace pixtora::testing
