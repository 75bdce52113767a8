// The host commands against real files in a temporary folder.
#include "src/host/host_commands.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cx {
namespace {

namespace fs = std::filesystem;

// Writes the bytes exactly as given, replacing any earlier content, and fails the current test if
// the stream went bad. Because ASSERT_TRUE returns only from this helper, the calling test keeps
// running after a failed write.
void writeRaw(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

// Reads the whole file in binary mode. A missing or unopenable file gives nullopt, so a test can
// tell a file that is gone apart from one that is empty.
std::optional<std::string> readRaw(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Takes its argument by value and returns it sorted, so listings compare equal whatever order the
// directory or the command produced them in.
std::vector<std::string> sortedNames(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Lists the names directly inside the folder, not recursing, in sorted order. Tests compare this
// with the exact expected set to show that a refused or failed command left no stray file,
// temporary or folder behind.
std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return sortedNames(names);
}

// With an effective user id of 0, permission bits do not stop the process, so cases that rely on a
// denied permission cannot fail as expected.
bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// Each test gets a fresh temporary folder, removed when QTemporaryDir is destroyed, and a
// HostCommands whose launcher always returns false. Any openFile through `host` therefore sees the
// launch refused.
class HostCommandsTest : public ::testing::Test {
protected:
    // If the folder could not be created, QTemporaryDir gives an empty path, and at() would then
    // build paths at the filesystem root.
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    // Joins with a plain "/", so at("a/b") names a nested path under the test folder. Nothing is
    // normalised or created.
    std::string at(const std::string& relative) const { return root + "/" + relative; }

    QTemporaryDir tmp;
    // Initialised after tmp because members are built in declaration order. Placing root above tmp
    // would read a QTemporaryDir that is not yet constructed.
    const std::string root = tmp.path().toStdString();
    // The launcher receives the URL and reports whether the system accepted it. This one refuses
    // every launch.
    HostCommands host{[](const QUrl&) { return false; }};
};

// --- base64 ---

TEST(Base64Test, EncodesKnownVectorsAndRoundTripsEveryByte)
{
    // Each pair is raw bytes and their expected padded text. Inputs of 0 to 6 bytes cover every
    // remainder modulo 3: one leftover byte gives "==" and two give "=". The last entry makes the
    // output use '+' and '/'.
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xfb\xff\xbf", 3), "+/+/"},
    };
    // Checks both directions, so each text must decode back to exactly the bytes it came from.
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(base64Encode(bytes), text);
        const auto decoded = base64Decode(text);
        ASSERT_TRUE(decoded.ok()) << text << ": " << decoded.error();
        EXPECT_EQ(decoded.value(), bytes);
    }

    // One sample holds all 256 byte values, so every byte must survive a round trip.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    std::vector<std::string> samples = {all};
    // Adds short samples of 0 to 5 bytes. They start at 0, 51, 102, 153, 204 and 255 and step by
    // 97 modulo 256: size 2 from 51 gives bytes 51 and 148. That makes 36 samples that hit each
    // padding case with varied bytes.
    for (std::size_t size = 0; size <= 5; ++size) {
        for (int start = 0; start < 256; start += 51) {
            std::string s;
            for (std::size_t k = 0; k < size; ++k)
                s += static_cast<char>((start + 97 * k) & 0xFF);
            samples.push_back(s);
        }
    }
    for (const std::string& bytes : samples) {
        const std::string text = base64Encode(bytes);
        // Output is four characters for each started group of three bytes. For example, 5 bytes
        // gives (5+2)/3*4 = 8, and 256 bytes gives 86*4 = 344.
        EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
        const auto back = base64Decode(text);
        ASSERT_TRUE(back.ok()) << text << ": " << back.error();
        EXPECT_EQ(back.value(), bytes);
    }
}

TEST_F(HostCommandsTest, WriteBase64RefusesMalformedInputAndWritesNothing)
{
    // Each malformed input is paired with the decoder's exact message. writeFileBase64 must return
    // that same message unchanged.
    const struct {
        std::string input;
        std::string error;
    } cases[] = {
        {"QUJ*", "Invalid symbol 42, offset 3."},
        {"QUJD\nRUY=", "Invalid symbol 10, offset 4."},
        {"QQ==QQ==", "Invalid symbol 61, offset 2."},
        {"QUJDR", "Invalid input length."},
        {"QUI", "Invalid padding."},
        {"QQ=", "Invalid padding."},
        {"QUJD====", "Invalid padding."},
        {"QUJ=", "Invalid last symbol 74, offset 2."},
        {"QR==", "Invalid last symbol 82, offset 1."},
    };
    // An existing file shows that a failed decode neither truncates nor replaces it.
    const std::string existing = at("anterior.bin");
    writeRaw(existing, "contenido anterior");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(base64Decode(c.input).error(), c.error);

        // The target sits in a missing folder. writeFileBase64 otherwise creates missing folders,
        // so the missing "nueva" proves decoding is checked before any folder is made.
        const auto intoNew = host.writeFileBase64(at("nueva/archivo.bin"), c.input);
        ASSERT_FALSE(intoNew.ok());
        EXPECT_EQ(intoNew.error(), c.error);
        EXPECT_FALSE(fs::exists(at("nueva")));

        const auto overOld = host.writeFileBase64(existing, c.input);
        ASSERT_FALSE(overOld.ok());
        EXPECT_EQ(overOld.error(), c.error);
        EXPECT_EQ(readRaw(existing), "contenido anterior");
    }
    // After every case, only the original file remains, with no temporary or new folder.
    EXPECT_EQ(entriesOf(root), std::vector<std::string>{"anterior.bin"});
}

// --- delete_file ---

TEST_F(HostCommandsTest, DeleteSucceedsWhenNothingIsThere)
{
    writeRaw(at("archivo.txt"), "x");
    // A missing file, a missing parent folder, and a parent that is a regular file all count as
    // nothing to delete, so each one succeeds.
    for (const std::string& path : {at("no-existe.txt"), at("no-existe/archivo.txt"), at("archivo.txt/dentro.txt")}) {
        const auto r = host.deleteFile(path);
        EXPECT_TRUE(r.ok()) << path << ": " << r.error();
    }
    // A real file is deleted and is gone afterwards.
    EXPECT_TRUE(host.deleteFile(at("archivo.txt")).ok());
    EXPECT_FALSE(fs::exists(at("archivo.txt")));
}

TEST_F(HostCommandsTest, DeleteFailsWhenThePathCannotBeExaminedOrIsAFolder)
{
    struct Case {
        std::string path;
        int error;
    };
    // A 300-character name exceeds the usual 255-byte limit for one name. A folder cannot be
    // deleted as a file.
    std::vector<Case> cases = {
        {at(std::string(300, 'a')), ENAMETOOLONG},
        {at("carpeta"), EISDIR},
    };
    fs::create_directory(at("carpeta"));
    fs::create_directory(at("cerrada"));
    writeRaw(at("cerrada/archivo.txt"), "x");
    // Without search permission on its folder the file cannot be seen, let alone deleted.
    // Root is not stopped by permission bits, so there only the other cases apply.
    if (!runningAsRoot()) {
        // Mode 0 removes search permission, so the file inside cannot even be examined.
        ASSERT_EQ(::chmod(at("cerrada").c_str(), 0), 0);
        cases.push_back({at("cerrada/archivo.txt"), EACCES});
    }
    for (const auto& c : cases) {
        const auto r = host.deleteFile(c.path);
        ASSERT_FALSE(r.ok()) << c.path;
        // Errors are compared through osErrorText, so the message wording is decided in one place.
        EXPECT_EQ(r.error(), osErrorText(c.error));
    }
    ::chmod(at("cerrada").c_str(), 0755);
    // Permissions were restored just before, so QTemporaryDir can clean up. The refused deletes
    // left both the file and the folder in place.
    EXPECT_TRUE(fs::exists(at("cerrada/archivo.txt")));
    EXPECT_TRUE(fs::is_directory(at("carpeta")));
}

// --- list_dir ---

TEST_F(HostCommandsTest, ListDirGivesNamesOfFilesAndFoldersOrNothing)
{
    writeRaw(at("b.txt"), "");
    writeRaw(at("a ñandú.json"), "");
    fs::create_directory(at("c"));
    writeRaw(at("c/dentro.txt"), "");
    const std::string notUtf8 = at("\xff-no-utf8.txt");
    writeRaw(notUtf8, "");
    // Only one level is listed, so "dentro.txt" is absent. The entry whose name is not valid UTF-8
    // is left out rather than reported garbled.
    EXPECT_EQ(sortedNames(host.listDir(root)), (std::vector<std::string>{"a ñandú.json", "b.txt", "c"}));
    ::unlink(notUtf8.c_str());  // QTemporaryDir cannot remove a name that is not UTF-8

    // A missing path and a regular file both give an empty list, not an error.
    EXPECT_TRUE(host.listDir(at("no-existe")).empty());
    EXPECT_TRUE(host.listDir(at("b.txt")).empty());
}

// --- writes ---

TEST_F(HostCommandsTest, OnlySaveTextFileRefusesAMissingFolder)
{
    // saveTextFile does not create folders, unlike writeFileBase64 and copyFile below, which build
    // the whole missing chain.
    const auto saved = host.saveTextFile(at("falta/texto.txt"), "hola");
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), osErrorText(ENOENT));
    // The message carries the numeric system code in this bracketed form.
    EXPECT_NE(saved.error().find("(os error 2)"), std::string::npos);
    EXPECT_FALSE(fs::exists(at("falta")));

    const auto written = host.writeFileBase64(at("falta/b64/datos.bin"), base64Encode("\x01\x02"));
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(readRaw(at("falta/b64/datos.bin")), "\x01\x02");

    writeRaw(at("origen.txt"), "copia");
    const auto copied = host.copyFile(at("origen.txt"), at("otra/mas/destino.txt"));
    ASSERT_TRUE(copied.ok()) << copied.error();
    EXPECT_EQ(readRaw(at("otra/mas/destino.txt")), "copia");
}

TEST_F(HostCommandsTest, WritesReplaceTheWholeFileAndKeepItsPermissions)
{
    const std::string path = at("datos.txt");
    // The earlier content is longer, so a leftover tail would show if writes did not truncate.
    // Mode 0640 checks that each write keeps the file's permission bits.
    writeRaw(path, "un contenido anterior bastante más largo");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    ASSERT_TRUE(host.saveTextFile(path, "corto").ok());
    EXPECT_EQ(readRaw(path), "corto");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    writeRaw(at("origen.txt"), "copiado encima");
    ASSERT_TRUE(host.copyFile(at("origen.txt"), path).ok());
    EXPECT_EQ(readRaw(path), "copiado encima");

    // Empty text decodes to zero bytes and empties the file.
    ASSERT_TRUE(host.writeFileBase64(path, "").ok());
    EXPECT_EQ(readRaw(path), "");
    // No temporary file is left beside the target after the three writes.
    EXPECT_EQ(entriesOf(root), (std::vector<std::string>{"datos.txt", "origen.txt"}));
}

TEST_F(HostCommandsTest, EmptyFilesCrossAsEmptyText)
{
    ASSERT_TRUE(host.writeFileBase64(at("vacio.bin"), "").ok());
    EXPECT_EQ(readRaw(at("vacio.bin")), "");
    // Reading an empty file gives empty text, not an error.
    const auto read = host.readFileBase64(at("vacio.bin"));
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), "");
}

// The hook is a plain function pointer, so it cannot capture state. It records into static members
// instead, which `static inline` lets be defined here.
struct HookRecord {
    static inline std::string tempPath;
    static inline std::optional<std::string> tempContent;
    // Receives the temporary file's path and stores that path and the file's content at that
    // moment. Returning EIO makes the write report that error.
    static int failWithIoError(const std::string& temp)
    {
        tempPath = temp;
        tempContent = readRaw(temp);
        return EIO;
    }
};

TEST_F(HostCommandsTest, AnInterruptedWriteLeavesThePreviousContent)
{
    const std::string target = at("informe.txt");
    writeRaw(at("origen.txt"), "nuevo desde la copia");
    // Each of the three writing commands, with the content it should have placed in the temporary
    // file.
    const struct {
        const char* name;
        std::function<Result<std::monostate>()> write;
        std::string newContent;
    } cases[] = {
        {"save_text_file", [&] { return host.saveTextFile(target, "nuevo texto"); }, "nuevo texto"},
        {"write_file_base64", [&] { return host.writeFileBase64(target, base64Encode("nuevos bytes")); },
            "nuevos bytes"},
        {"copy_file", [&] { return host.copyFile(at("origen.txt"), target); }, "nuevo desde la copia"},
    };
    // The hook is process-wide and is cleared at the end of this test so that later writes are
    // unaffected.
    setAtomicWriteHookForTests(&HookRecord::failWithIoError);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the same previous content.
        writeRaw(target, "contenido anterior");
        HookRecord::tempPath.clear();
        HookRecord::tempContent.reset();

        const auto r = c.write();
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), osErrorText(EIO));
        EXPECT_EQ(readRaw(target), "contenido anterior");
        // The whole new content was in a temporary file beside the target, now gone.
        EXPECT_EQ(fs::path(HookRecord::tempPath).parent_path(), fs::path(target).parent_path());
        // When the hook ran, the temporary file already held the complete new content.
        EXPECT_EQ(HookRecord::tempContent, c.newContent);
        // After the failure, the temporary file has been removed.
        EXPECT_EQ(entriesOf(root), (std::vector<std::string>{"informe.txt", "origen.txt"}));
    }
    setAtomicWriteHookForTests(nullptr);
    // With the hook cleared, the same target is written normally again.
    ASSERT_TRUE(host.saveTextFile(target, "ya sin fallo").ok());
    EXPECT_EQ(readRaw(target), "ya sin fallo");
}

// --- reads and folders ---

TEST_F(HostCommandsTest, ReadTextFileGivesExactTextOrAnError)
{
    // Mixes two-, three- and four-byte UTF-8 sequences with a CRLF ending, so the read must return
    // the bytes unchanged, with no newline translation.
    const std::string text = "Caudal máximo horario: 12,5 L/s — ñ € 𝄞\r\n";
    writeRaw(at("bueno.txt"), text);
    const auto good = host.readTextFile(at("bueno.txt"));
    ASSERT_TRUE(good.ok()) << good.error();
    EXPECT_EQ(good.value(), text);

    // Each of these byte strings must be refused as text.
    for (const std::string bad : {"abc\xff", "\xc0\xaf", "\xed\xa0\x80", "fin \xe2\x82", "\xf4\x90\x80\x80"}) {
        writeRaw(at("malo.txt"), bad);
        EXPECT_FALSE(host.readTextFile(at("malo.txt")).ok()) << bad;
    }
    EXPECT_EQ(host.readTextFile(at("no-existe.txt")).error(), osErrorText(ENOENT));
    // A folder cannot be read as a text file.
    EXPECT_EQ(host.readTextFile(root).error(), osErrorText(EISDIR));
}

TEST_F(HostCommandsTest, EnsureDirCreatesEveryMissingFolder)
{
    // Every missing level is created, and asking again for an existing folder succeeds.
    EXPECT_TRUE(host.ensureDir(at("a/b/c")).ok());
    EXPECT_TRUE(fs::is_directory(at("a/b/c")));
    EXPECT_TRUE(host.ensureDir(at("a/b")).ok());

    writeRaw(at("archivo"), "");
    // An existing file with that name gives EEXIST, and a path under a file gives ENOTDIR.
    EXPECT_EQ(host.ensureDir(at("archivo")).error(), osErrorText(EEXIST));
    EXPECT_EQ(host.ensureDir(at("archivo/sub")).error(), osErrorText(ENOTDIR));
}

// --- open_file ---

TEST_F(HostCommandsTest, OpenFileHandsOverExactlyOneUrl)
{
    std::vector<QUrl> launched;
    // This launcher records each URL it is handed and reports success.
    const HostCommands opener([&](const QUrl& url) {
        launched.push_back(url);
        return true;
    });

    // The names contain spaces, quotes, ampersands, semicolons, command substitution and percent
    // signs. Each must reach the launcher as exactly one file URL that maps back to the identical
    // path, so nothing is split or interpreted.
    for (const std::string name : {"con espacios.pdf", "a&b.txt", "comillas \"dobles\" y 'simples'.txt",
             "x; rm -rf ~.txt", "$(echo no) `no`.txt", "%20 #1 ?.txt"}) {
        SCOPED_TRACE(name);
        const std::string path = at(name);
        writeRaw(path, "");
        launched.clear();
        const auto r = opener.openFile(path);
        ASSERT_TRUE(r.ok()) << r.error();
        ASSERT_EQ(launched.size(), 1u);
        EXPECT_EQ(launched[0], QUrl::fromLocalFile(QString::fromStdString(path)));
        EXPECT_EQ(launched[0].toLocalFile().toStdString(), path);
    }

    // Web and mail addresses pass through as one strictly parsed URL whose text is unchanged.
    for (const std::string address : {"https://example.cl/buscar?q=agua&tipo=potable", "mailto:soporte@example.cl"}) {
        launched.clear();
        ASSERT_TRUE(opener.openFile(address).ok()) << address;
        ASSERT_EQ(launched.size(), 1u);
        EXPECT_EQ(launched[0], QUrl(QString::fromStdString(address), QUrl::StrictMode));
        EXPECT_EQ(launched[0].toString().toStdString(), address);
    }

    launched.clear();
    // A missing file gives ENOENT, and the javascript scheme and a relative path are refused. None
    // of the three reaches the launcher.
    EXPECT_EQ(opener.openFile(at("no-existe.pdf")).error(), osErrorText(ENOENT));
    EXPECT_FALSE(opener.openFile("javascript:alert(1)").ok());
    EXPECT_FALSE(opener.openFile("relativa/informe.pdf").ok());
    EXPECT_TRUE(launched.empty());

    // A launch the system refuses is an error.
    EXPECT_FALSE(host.openFile(at("a&b.txt")).ok());
}

// --- the entry by name ---

TEST_F(HostCommandsTest, CallRunsCommandsByName)
{
    const std::string path = at("por-nombre.txt");
    // call takes a command name and a JSON object of arguments. A write returns a null JSON value
    // on success.
    auto r = host.call("save_text_file", {{"path", path}, {"contents", "hola"}});
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_TRUE(r.value().is_null());

    r = host.call("read_text_file", {{"path", path}});
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value(), Json("hola"));

    r = host.call("read_file_base64", {{"path", path}});
    ASSERT_TRUE(r.ok()) << r.error();
    // The file's four bytes come back as eight base64 characters.
    EXPECT_EQ(r.value(), Json("aG9sYQ=="));

    r = host.call("list_dir", {{"path", root}});
    ASSERT_TRUE(r.ok()) << r.error();
    // list_dir answers with a JSON array of names.
    EXPECT_EQ(r.value(), Json::array({"por-nombre.txt"}));

    r = host.call("read_text_file", {{"path", at("no-existe")}});
    EXPECT_EQ(r.error(), osErrorText(ENOENT));
}

TEST_F(HostCommandsTest, CallRefusesBadArgumentsBeforeDoingAnything)
{
    const std::string target = at("nuevo/destino.txt");
    writeRaw(at("origen.txt"), "x");
    // Covers a missing argument, arguments that are not an object, a value of the wrong type and
    // an unknown command. Each must give its exact Spanish message.
    const struct {
        std::string command;
        Json args;
        std::string error;
    } cases[] = {
        {"read_text_file", Json::object(), "Falta el argumento 'path' del comando read_text_file"},
        {"read_text_file", Json(), "Falta el argumento 'path' del comando read_text_file"},
        {"copy_file", {{"src", at("origen.txt")}}, "Falta el argumento 'dst' del comando copy_file"},
        {"save_text_file", {{"path", target}, {"contents", 5}},
            "El argumento 'contents' del comando save_text_file debe ser texto"},
        {"write_file_base64", {{"path", target}, {"contents", nullptr}},
            "El argumento 'contents' del comando write_file_base64 debe ser texto"},
        {"copy_file", {{"src", at("origen.txt")}, {"dst", Json::array({target})}},
            "El argumento 'dst' del comando copy_file debe ser texto"},
        {"format_disk", {{"path", target}}, "Comando desconocido: 'format_disk'"},
    };
    for (const auto& c : cases) {
        const auto r = host.call(c.command, c.args);
        ASSERT_FALSE(r.ok()) << c.command;
        EXPECT_EQ(r.error(), c.error);
    }
    // The folder "nuevo" was never created, so arguments are checked before any filesystem step.
    EXPECT_EQ(entriesOf(root), std::vector<std::string>{"origen.txt"});
}

// Only regular files are read, and only up to the size limit: a named pipe is refused at once
// instead of blocking until a writer comes, a device is never read, and a file that is too big
// is refused by its size without being read.
TEST_F(HostCommandsTest, ReadsOnlyRegularFilesWithinTheLimit)
{
    // Opening a named pipe for reading would block until a writer appeared, so the file's type
    // must be checked first.
    ASSERT_EQ(::mkfifo(at("tuberia").c_str(), 0600), 0);
    const auto pipe = host.readTextFile(at("tuberia"));
    ASSERT_FALSE(pipe.ok());
    EXPECT_EQ(pipe.error(), MSG_NO_ES_ARCHIVO);
    // A device such as /dev/zero is refused the same way, and base64 reads refuse it too.
    const auto device = host.readTextFile("/dev/zero");
    ASSERT_FALSE(device.ok());
    EXPECT_EQ(device.error(), MSG_NO_ES_ARCHIVO);
    EXPECT_FALSE(host.readFileBase64("/dev/zero").ok());

    // A sparse file just past the limit: refused by its size, with the limit in the message.
    const std::string big = at("grande.json");
    writeRaw(big, "");
    // truncate makes a sparse file one byte over the limit without writing 100 MB of data. A file
    // of exactly the limit is accepted, so the limit is inclusive.
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(MAX_TEXT_FILE_BYTES) + 1), 0);
    const auto tooBig = host.readTextFile(big);
    ASSERT_FALSE(tooBig.ok());
    EXPECT_EQ(tooBig.error(), "El archivo supera el tamaño máximo de 100 MB");
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(MAX_TEXT_FILE_BYTES)), 0);
    EXPECT_TRUE(host.readTextFile(big).ok());
}

// A file the user made read-only is not replaced, whoever runs the program; the refusal is
// the system's, as for a read-only folder, and the file keeps its content.
TEST_F(HostCommandsTest, AReadOnlyFileIsNotReplaced)
{
    const std::string path = at("proyecto.json");
    writeRaw(path, "original");
    // Unlike the delete test, there is no branch for root here: EACCES is expected for every user.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const auto saved = host.saveTextFile(path, "nuevo");
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), osErrorText(EACCES));
    EXPECT_FALSE(host.writeFileBase64(path, base64Encode("nuevo")).ok());
    EXPECT_EQ(readRaw(path), "original");
    // The refused writes left no temporary file beside it.
    EXPECT_EQ(entriesOf(root), std::vector<std::string>{"proyecto.json"});
    // Once the file is writable again, the same save succeeds.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    EXPECT_TRUE(host.saveTextFile(path, "nuevo").ok());
}

// The temporary file of a write cut short (a crash, a power cut) is removed the next time its
// folder is written, once it is old enough not to be another computer's write in progress.
TEST_F(HostCommandsTest, StaleTemporaryFilesAreRemovedOnTheNextWrite)
{
    // Two names follow the pattern of a dot, the target name, 16 hexadecimal characters and
    // ".tmp". The third does not follow it.
    const std::string viejo = at(".proyecto.json.0123456789abcdef.tmp");
    const std::string reciente = at(".proyecto.json.fedcba9876543210.tmp");
    const std::string ajeno = at(".notas.tmp");
    for (const std::string& p : {viejo, reciente, ajeno})
        writeRaw(p, "x");
    // Sets both access and modification times one hour back, so only those two files count as old.
    const std::time_t haceUnaHora = std::time(nullptr) - 3600;
    for (const std::string& p : {viejo, ajeno}) {
        struct timespec t[2] = {{haceUnaHora, 0}, {haceUnaHora, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), t, 0), 0);
    }
    // Writing a different file in the same folder triggers the sweep. Only the old file matching
    // the pattern goes: the recent one and the old non-matching one stay.
    ASSERT_TRUE(host.saveTextFile(at("otro.json"), "{}").ok());
    EXPECT_EQ(
        entriesOf(root), (std::vector<std::string>{".notas.tmp", ".proyecto.json.fedcba9876543210.tmp", "otro.json"}));
}

}  // namespace
}  // namespace cx
