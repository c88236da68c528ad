// What a theme's stylesheet may read: the files of its own theme folder, nothing else,
// and never the network, neither while it is compiled nor while it transforms.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/xml/XmlDocument.h"
#include "tests/support/TempDir.h"
#include "tests/support/Watchdog.h"

namespace pixtora {
namespace {

namespace fs = std::filesystem;
using testing::FinishWithin;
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
        WriteFile(theme / "parts" / "entities.xml",
                  "<!DOCTYPE d [<!ENTITY e \"caf&#233;\">]><d a=\"&e;!\">&e;, &e;</d>");
        fs::create_symlink("parts/inside.xml", theme / "to_inside.xml");
    }

    // Compiles the stylesheet text from a file of the theme folder, or of another, and
    // transforms a page with it, confined to that folder.
    std::optional<std::string> Transform(const std::string& stylesheetText) { return Transform(stylesheetText, theme); }
    std::optional<std::string> Transform(const std::string& stylesheetText, const fs::path& folder) {
        const fs::path path = folder / ("sheet" + std::to_string(++sheets) + ".xsl");
        WriteFile(path, stylesheetText);
        XmlDocument stylesheet;
        EXPECT_TRUE(stylesheet.load(path.string()));
        XmlDocument page;
        EXPECT_TRUE(page.loadXml("<page/>"));
        return page.transformNode(stylesheet, folder.string() + "/");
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
        {"a link that stays inside", PrintDocument("to_inside.xml"), "[inside]"},
        {"a document's own entities", PrintDocument("parts/entities.xml"), "[caf\xC3\xA9, caf\xC3\xA9]"},
        {"a document's own entities in an attribute",
         Stylesheet("<xsl:template match=\"/\">[<xsl:value-of select=\"document('parts/entities.xml')/d/@a\"/>]"
                    "</xsl:template>"),
         "[caf\xC3\xA9!]"},
        {"a missing document", PrintDocument("parts/missing.xml"), "[]"},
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
    // External entities are never read, not even from inside the folder: a document that
    // needs one cannot be given whole.
    WriteFile(theme / "inner_entity.xml", "<!DOCTYPE d [<!ENTITY s SYSTEM \"parts/inside.xml\">]><d>&s;</d>");
    WriteFile(theme / "parts" / "included.xsl", Stylesheet("<xsl:include href=\"../../private/outside.xsl\"/>"));
    const ReadCase cases[] = {
        {"absolute path", PrintDocument(registry)},
        {"relative path", PrintDocument("../private/registry.xml")},
        {"deep relative path", PrintDocument("parts/../../private/registry.xml")},
        {"file URL", PrintDocument("file://" + registry)},
        {"escaped steps", PrintDocument("%2e%2e/private/registry.xml")},
        {"link out of the folder", PrintDocument("link.xml")},
        {"entity of a document in the folder", PrintDocument("entity.xml")},
        {"entity inside the folder", PrintDocument("inner_entity.xml")},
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

// What lies in the theme folder but is none of its regular files: a FIFO, which a read
// that opens it waits on for good, and links that lead out of the folder; in a folder
// whose name a URL escapes and in one whose name it keeps.
TEST_F(StylesheetReadsTest, RefusesWhatIsNoRegularFileOfTheFolderWithoutBlocking) {
    const ReadCase cases[] = {
        {"import of a FIFO", Stylesheet("<xsl:import href=\"pipe.xsl\"/>")},
        {"include of a FIFO", Stylesheet("<xsl:include href=\"pipe.xsl\"/>")},
        {"document() of a FIFO", PrintDocument("pipe.xml")},
        {"document() of a link to a FIFO", PrintDocument("to_pipe.xml")},
        {"document() of a folder", PrintDocument("folder.xml")},
        {"import of a link out", Stylesheet("<xsl:import href=\"out.xsl\"/>")},
        {"include of a link out", Stylesheet("<xsl:include href=\"out.xsl\"/>")},
        {"document() of a link out", PrintDocument("out.xml")},
        {"document() through a link to a folder outside", PrintDocument("private/registry.xml")},
    };
    for (const fs::path& folder : {theme, dir.path() / "plain"}) {
        SCOPED_TRACE(folder.filename());
        fs::create_directories(folder);
        ASSERT_EQ(::mkfifo((folder / "pipe.xsl").c_str(), 0600), 0);
        ASSERT_EQ(::mkfifo((folder / "pipe.xml").c_str(), 0600), 0);
        fs::create_symlink("pipe.xml", folder / "to_pipe.xml");
        fs::create_symlink("../private/outside.xsl", folder / "out.xsl");
        fs::create_symlink("../private/registry.xml", folder / "out.xml");
        fs::create_symlink("../private", folder / "private");
        fs::create_directory(folder / "folder.xml");
        FinishWithin(std::chrono::seconds(60), "reading what is no regular file", [&] {
            for (const ReadCase& c : cases) {
                SCOPED_TRACE(c.name);
                EXPECT_EQ(Transform(c.stylesheet, folder), std::nullopt);
            }
        });
    }
}

// About 1 MB of one entity referred to 330,000 times, read by document(), an import and
// an include: expanded once, to 6.6 MB of text, or refused when it would come to 13.2 MB,
// beyond ten times the file's size. Expanding it on every copy took libxml2 a quarter of
// a minute, after which a document() beyond the bound gave an empty node-set.
TEST_F(StylesheetReadsTest, AFlatEntityFileIsExpandedOnceOrRefused) {
    constexpr int kReferences = 330000;
    const auto flat = [](const char* root, std::size_t entityLength, const std::string& before,
                         const std::string& after) {
        std::string text = std::string("<!DOCTYPE ") + root + " [<!ENTITY e \"" + std::string(entityLength, 'x') +
                           "\">]>" + before;
        text.reserve(text.size() + 3 * kReferences + after.size());
        for (int i = 0; i < kReferences; ++i) text += "&e;";
        return text + after;
    };
    const std::string templateStart = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/"
                                      "Transform\"><xsl:template name=\"flat\">";
    const std::string templateEnd = "</xsl:template></xsl:stylesheet>";
    const std::string lengthOfFlat =
        "<xsl:template match=\"/\"><xsl:variable name=\"v\"><xsl:call-template name=\"flat\"/></xsl:variable>"
        "[<xsl:value-of select=\"string-length($v)\"/>]</xsl:template>";
    const struct {
        const char* name;
        std::string stylesheet;
    } readers[] = {
        {"document()", Stylesheet("<xsl:template match=\"/\">[<xsl:value-of select=\"string-length(document("
                                  "'flat.xml'))\"/>]</xsl:template>")},
        {"import", Stylesheet("<xsl:import href=\"flat.xsl\"/>" + lengthOfFlat)},
        {"include", Stylesheet("<xsl:include href=\"flat.xsl\"/>" + lengthOfFlat)},
    };
    const struct {
        const char* name;
        std::size_t entityLength;
        std::optional<std::string> page;
    } bounds[] = {{"within the bound", 20, "[6600000]"}, {"beyond the bound", 40, std::nullopt}};
    const auto timedTransform = [&](const char* what, const std::string& stylesheet, std::optional<std::string>& page) {
        return FinishWithin(std::chrono::seconds(120), what, [&] { page = Transform(stylesheet); });
    };
    // What each reader takes here and now for the text the entities stand for, written
    // out.
    std::vector<std::chrono::duration<double>> written;
    const std::string text(6600000, 'x');
    WriteFile(theme / "flat.xml", "<d>" + text + "</d>");
    WriteFile(theme / "flat.xsl", templateStart + text + templateEnd);
    for (const auto& reader : readers) {
        std::optional<std::string> page;
        written.push_back(timedTransform("reading a written-out file", reader.stylesheet, page));
        EXPECT_EQ(page, "[6600000]") << reader.name;
    }
    for (const auto& bound : bounds) {
        WriteFile(theme / "flat.xml", flat("d", bound.entityLength, "<d>", "</d>"));
        WriteFile(theme / "flat.xsl", flat("xsl:stylesheet", bound.entityLength, templateStart, templateEnd));
        // What reading the file once, its entities expanded or refused, takes here and now.
        const std::chrono::duration<double> readOnce =
            FinishWithin(std::chrono::seconds(120), "reading a flat entity file once", [&] {
                XmlDocument document;
                document.load((theme / "flat.xsl").string());
            });
        for (std::size_t i = 0; i < std::size(readers); ++i) {
            SCOPED_TRACE(std::string(readers[i].name) + ", " + bound.name);
            std::optional<std::string> page;
            const std::chrono::duration<double> took =
                timedTransform("reading a flat entity file", readers[i].stylesheet, page);
            std::printf("%s, %s: %.3f s, read once %.3f s, the text written out %.3f s\n", readers[i].name, bound.name,
                        took.count(), readOnce.count(), written[i].count());
            EXPECT_EQ(page, bound.page);
            // Reading the file once and transforming its text costs about what the two
            // take apart; expanding the entities on every copy took a quarter of a minute,
            // dozens of times that.
            EXPECT_LT(took, 5 * (readOnce + written[i]) + std::chrono::milliseconds(500));
        }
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

    // A document type definition is never read: the document reads as its own text says.
    WriteFile(theme / "typed.xml", "<!DOCTYPE d SYSTEM \"" + listener.Url("d.dtd") + "\"><d>typed</d>");
    EXPECT_EQ(Transform(PrintDocument("typed.xml")), "[typed]");
    EXPECT_EQ(listener.connections(), 0);
}

}  // namespace
}  // namespace pixtora
