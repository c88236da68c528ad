// What a theme's stylesheet may read: the files of its own theme folder, nothing else,
// and never the network, neither while it is compiled nor while it transforms.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/xml/XmlDocument.h"
#include "tests/support/TempDir.h"

namespace pixtora {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFile;

const char* const kSecret = "Wq9-private-text";

std::string Stylesheet(const std::string& body) {
    // Imports come first in a stylesheet.
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">" + body +
           "<xsl:output method=\"text\"/></xsl:stylesheet>";
}

// A template for the page that prints what document(href) holds.
std::string PrintDocument(const std::string& href) {
    return Stylesheet("<xsl:template match=\"/\">[<xsl:value-of select=\"document('" + href + "')\"/>]</xsl:template>");
}

// A theme folder whose name needs escaping in a URL, beside a private folder of the
// user's that holds an XML file, a text file and a stylesheet, each with a secret.
class StylesheetReadsTest : public ::testing::Test {
protected:
    StylesheetReadsTest() {
        fs::create_directories(theme / "parts");
        fs::create_directories(outside);
        WriteFile(outside / "registry.xml", std::string("<key>") + kSecret + "</key>");
        WriteFile(outside / "secret.txt", kSecret);
        WriteFile(outside / "outside.xsl",
                  Stylesheet(std::string("<xsl:template match=\"/\">") + kSecret + "</xsl:template>"));
        WriteFile(theme / "parts" / "inside.xml", "<d>inside</d>");
        WriteFile(theme / "parts" / "latin1.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><d>caf\xE9</d>");
    }

    // Compiles the stylesheet text from a file of the theme folder and transforms a page
    // with it, confined to the theme folder.
    std::optional<std::string> Transform(const std::string& stylesheetText) {
        const fs::path path = theme / ("sheet" + std::to_string(++sheets) + ".xsl");
        WriteFile(path, stylesheetText);
        XmlDocument stylesheet;
        EXPECT_TRUE(stylesheet.load(path.string()));
        XmlDocument page;
        EXPECT_TRUE(page.loadXml("<page/>"));
        return page.transformNode(stylesheet, theme.string() + "/");
    }

    TempDir dir;
    const fs::path theme = dir.path() / "my theme";
    const fs::path outside = dir.path() / "private";
    int sheets = 0;
};

struct ReadCase {
    const char* name;
    std::string stylesheet;
    // What the page reads as, where the stylesheet may read what it asks for.
    std::optional<std::string> page = std::nullopt;
};

TEST_F(StylesheetReadsTest, ReadsItsOwnThemeFolder) {
    WriteFile(theme / "parts" / "part.xsl",
              Stylesheet("<xsl:include href=\"../common.xsl\"/><xsl:template name=\"part\">part</xsl:template>"));
    WriteFile(theme / "common.xsl", Stylesheet("<xsl:template name=\"common\">common</xsl:template>"));
    const std::string themeUrl = dir.path().string() + "/my%20theme/";
    const ReadCase cases[] = {
        {"relative document()", PrintDocument("parts/inside.xml"), "[inside]"},
        {"absolute document()", PrintDocument(themeUrl + "parts/inside.xml"), "[inside]"},
        {"file URL with escapes", PrintDocument("file://" + themeUrl + "parts/%69nside.xml"), "[inside]"},
        {"a step out and back in", PrintDocument("../my%20theme/parts/inside.xml"), "[inside]"},
        {"a document in another encoding", PrintDocument("parts/latin1.xml"), "[caf\xC3\xA9]"},
        {"the stylesheet itself",
         Stylesheet("<xsl:template match=\"/\">[<xsl:value-of select=\"count(document('')/*/xsl:template)\"/>]"
                    "</xsl:template>"),
         "[1]"},
        {"include that includes",
         Stylesheet("<xsl:include href=\"parts/part.xsl\"/>"
                    "<xsl:template match=\"/\">[<xsl:call-template name=\"part\"/>,"
                    "<xsl:call-template name=\"common\"/>,<xsl:value-of select=\"document('parts/inside.xml')\"/>]"
                    "</xsl:template>"),
         "[part,common,inside]"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Transform(c.stylesheet), c.page);
    }
}

TEST_F(StylesheetReadsTest, RefusesEveryFileOutsideTheThemeFolder) {
    const std::string registry = (outside / "registry.xml").string();
    fs::create_symlink(registry, theme / "link.xml");
    WriteFile(theme / "entity.xml", "<!DOCTYPE d [<!ENTITY s SYSTEM \"../private/secret.txt\">]><d>&s;</d>");
    WriteFile(theme / "parts" / "included.xsl", Stylesheet("<xsl:include href=\"../../private/outside.xsl\"/>"));
    const ReadCase cases[] = {
        {"absolute path", PrintDocument(registry)},
        {"relative path", PrintDocument("../private/registry.xml")},
        {"deep relative path", PrintDocument("parts/../../private/registry.xml")},
        {"file URL", PrintDocument("file://" + registry)},
        {"escaped steps", PrintDocument("%2e%2e/private/registry.xml")},
        {"link out of the folder", PrintDocument("link.xml")},
        {"entity of a document in the folder", PrintDocument("entity.xml")},
        {"the whole file system", PrintDocument("/")},
        {"include", Stylesheet("<xsl:include href=\"../private/outside.xsl\"/>")},
        {"import", Stylesheet("<xsl:import href=\"" + (outside / "outside.xsl").string() + "\"/>")},
        {"include of an include", Stylesheet("<xsl:include href=\"parts/included.xsl\"/>")},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Transform(c.stylesheet), std::nullopt);
    }
}

TEST_F(StylesheetReadsTest, WithoutAFolderNothingIsRead) {
    const fs::path path = theme / "sheet.xsl";
    WriteFile(path, PrintDocument("parts/inside.xml"));
    XmlDocument stylesheet;
    ASSERT_TRUE(stylesheet.load(path.string()));
    XmlDocument page;
    ASSERT_TRUE(page.loadXml("<page/>"));
    EXPECT_EQ(page.transformNode(stylesheet), std::nullopt);
}

// A server on a free loopback port that counts the connections it is asked for and
// closes each at once, so that a client that does reach it fails quickly.
class Listener {
public:
    Listener() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(socket_, 8) != 0 || ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "no loopback listener";
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd waiting{socket_, POLLIN, 0};
                if (::poll(&waiting, 1, 20) <= 0) continue;
                const int connection = ::accept(socket_, nullptr, nullptr);
                if (connection < 0) continue;
                ++connections_;
                ::close(connection);
            }
        });
    }
    ~Listener() {
        stop_ = true;
        thread_.join();
        ::close(socket_);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    std::string Url(const std::string& name) const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + name; }
    int connections() const { return connections_; }

private:
    int socket_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_ = false;
    std::atomic<int> connections_ = 0;
    std::thread thread_;
};

TEST_F(StylesheetReadsTest, NeverReachesTheNetwork) {
    Listener listener;
    const ReadCase cases[] = {
        {"import while compiling", Stylesheet("<xsl:import href=\"" + listener.Url("import.xsl") + "\"/>")},
        {"include while compiling", Stylesheet("<xsl:include href=\"" + listener.Url("include.xsl") + "\"/>")},
        {"document() while transforming", PrintDocument(listener.Url("data.xml"))},
        {"entity of a document in the folder", PrintDocument("remote.xml")},
    };
    WriteFile(theme / "remote.xml",
              "<!DOCTYPE d [<!ENTITY s SYSTEM \"" + listener.Url("entity.txt") + "\">]><d>&s;</d>");
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Transform(c.stylesheet), std::nullopt);
        EXPECT_EQ(listener.connections(), 0);
    }
}

}  // namespace
}  // namespace pixtora
