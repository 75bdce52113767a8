#include "host_commands.h"

#include <QDesktopServices>
#include <QRandomGenerator>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cx {

namespace {

using Done = Result<std::monostate>;

Done done()
{
    return Done::success({});
}
Done osFailure(int errorNumber)
{
    return Done::failure(osErrorText(errorNumber));
}

// A text with a NUL byte would name a different path once handed to the system.
bool hasNul(const std::string& path)
{
    return path.find('\0') != std::string::npos;
}

bool isValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        std::uint32_t cp = 0;
        std::uint32_t smallest = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F, smallest = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F, smallest = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07, smallest = 0x10000;
        } else {
            return false;
        }
        if (s.size() - i < len)
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and values past the last code point are not text.
        if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

class FdGuard {
public:
    explicit FdGuard(int fd) : m_fd(fd) {}
    ~FdGuard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;

private:
    int m_fd;
};

// Reads until the end, retrying interrupted calls. Zero, or the errno of the failure.
int readAll(int fd, const std::function<int(std::string_view)>& sink)
{
    char buf[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return 0;
        if (const int e = sink(std::string_view(buf, static_cast<std::size_t>(got))))
            return e;
    }
}

// The whole of a regular file of at most `limit` bytes. Opened without waiting, so a named pipe
// never blocks the caller; a pipe, a device or a socket is refused before a byte is read, and
// so is a file larger than the limit (never read beyond it, even while it grows).
Result<std::string> readWholeFile(const std::string& path, std::size_t limit)
{
    using R = Result<std::string>;
    if (hasNul(path))
        return R::failure(osErrorText(EINVAL));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return R::failure(osErrorText(errno));
    FdGuard guard(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return R::failure(osErrorText(errno));
    if (S_ISDIR(st.st_mode))
        return R::failure(osErrorText(EISDIR));
    if (!S_ISREG(st.st_mode))
        return R::failure(MSG_NO_ES_ARCHIVO);
    const auto demasiado = [limit] { return R::failure(mensajeTamanoMaximo(limit)); };
    if (static_cast<std::uint64_t>(st.st_size) > limit)
        return demasiado();
    // Reads block again as any regular file does.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    bool excedido = false;
    if (const int e = readAll(fd, [&](std::string_view chunk) {
            if (bytes.size() + chunk.size() > limit) {
                excedido = true;
                return EFBIG;
            }
            bytes.append(chunk);
            return 0;
        }))
        return excedido ? demasiado() : R::failure(osErrorText(e));
    return R::success(std::move(bytes));
}

// A file the user made read-only is refused, as a read-only folder is, even to a user whose
// privileges would let the write through: no write permission for anyone, or none for us.
bool soloLectura(const struct stat& st)
{
    if (::geteuid() == 0)
        return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (st.st_uid == ::geteuid())
        return (st.st_mode & S_IWUSR) == 0;
    if (st.st_gid == ::getegid())
        return (st.st_mode & S_IWGRP) == 0;
    return (st.st_mode & S_IWOTH) == 0;
}

// Temporary files of our own naming (".{name}.{16 hex digits}.tmp") left behind by a write that
// was cut short are removed when their folder is next written; those younger than ten minutes
// may belong to a write still in progress on another computer of a synchronised folder.
void limpiarTemporalesViejos(const std::string& folder)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    const std::time_t limite = std::time(nullptr) - 10 * 60;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view n = e->d_name;
        constexpr std::string_view fin = ".tmp";
        // "." + at least one character + "." + 16 hex + ".tmp"
        if (n.size() < 1 + 1 + 1 + 16 + fin.size() || n.front() != '.' || !n.ends_with(fin))
            continue;
        const std::string_view hex = n.substr(n.size() - fin.size() - 16, 16);
        if (n[n.size() - fin.size() - 17] != '.' || !std::all_of(hex.begin(), hex.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(static_cast<unsigned char>(c));
            }))
            continue;
        const std::string ruta = (folder.empty() ? std::string() : folder) + std::string(n);
        struct stat st {};
        if (::lstat(ruta.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime < limite)
            ::unlink(ruta.c_str());
    }
    ::closedir(dir);
}

bool isDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string folderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

// mkdir -p: zero, or the errno of the folder that could not be made.
int makeDirs(const std::string& path)
{
    if (path.empty())
        return ENOENT;
    if (::mkdir(path.c_str(), 0777) == 0)
        return 0;
    int e = errno;
    if (e == EEXIST)
        return isDirectory(path) ? 0 : EEXIST;
    if (e != ENOENT)
        return e;
    const std::string parent = std::filesystem::path(path).parent_path().string();
    if (parent.empty() || parent.size() >= path.size())
        return e;
    if (const int pe = makeDirs(parent))
        return pe;
    if (::mkdir(path.c_str(), 0777) == 0)
        return 0;
    e = errno;
    return e == EEXIST && isDirectory(path) ? 0 : e;
}

AtomicWriteHook s_atomicWriteHook = nullptr;

// A whole-file write in progress: a temporary file next to the target that replaces it on
// commit. Until then the target is untouched; dropping it unfinished removes the temporary.
class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile() { discard(); }

    // newFileMode: the permissions (before the umask) when the target does not exist yet.
    Done open(const std::string& path, mode_t newFileMode = 0666)
    {
        if (hasNul(path))
            return osFailure(EINVAL);
        m_target = path;
        struct stat st {};
        // Through a link, the file it names is replaced and the link stays.
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            if (char* real = ::realpath(path.c_str(), nullptr)) {
                m_target = real;
                std::free(real);
            }
        }
        const bool exists = ::stat(m_target.c_str(), &st) == 0;
        if (exists && S_ISDIR(st.st_mode))
            return osFailure(EISDIR);
        if (exists && soloLectura(st))
            return osFailure(EACCES);

        const std::filesystem::path target(m_target);
        std::string folder = target.parent_path().string();
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        // A recognisable name for a leftover after a crash, short enough for any target.
        std::string name = target.filename().string();
        std::size_t cut = std::min<std::size_t>(name.size(), 40);
        while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
        limpiarTemporalesViejos(folder);

        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            const std::uint64_t n = QRandomGenerator::global()->generate64();
            std::string suffix;
            for (int shift = 60; shift >= 0; shift -= 4)
                suffix += "0123456789abcdef"[(n >> shift) & 0xF];
            const std::string temp = folder + "." + name + "." + suffix + ".tmp";
            const int fd =
                ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? mode_t(0600) : newFileMode);
            if (fd >= 0) {
                m_fd = fd;
                m_temp = temp;
            } else if (errno != EEXIST) {
                return osFailure(errno);
            }
        }
        if (m_fd < 0)
            return osFailure(EEXIST);

        if (exists) {
            // The owner can be kept only by root or within the user's own groups; then the
            // permissions (after, since a change of owner clears the set-id bits).
            if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
                [[maybe_unused]] const int kept = ::fchown(m_fd, st.st_uid, st.st_gid);
            }
            [[maybe_unused]] const int modeKept = ::fchmod(m_fd, st.st_mode & 07777);
        }
        return done();
    }

    Done write(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t put = ::write(m_fd, bytes.data(), bytes.size());
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return osFailure(errno);
            }
            bytes.remove_prefix(static_cast<std::size_t>(put));
        }
        return done();
    }

    Done commit()
    {
        if (::fsync(m_fd) != 0)
            return osFailure(errno);
        const int closed = ::close(m_fd);
        m_fd = -1;
        if (closed != 0 && errno != EINTR)
            return osFailure(errno);
        if (s_atomicWriteHook) {
            if (const int e = s_atomicWriteHook(m_temp))
                return osFailure(e);
        }
        if (::rename(m_temp.c_str(), m_target.c_str()) != 0)
            return osFailure(errno);
        m_temp.clear();
        // The rename itself reaches the disk with the folder. A folder that cannot be flushed
        // is a failure (the new content may not survive a power cut); file systems that do not
        // flush folders at all say so with EINVAL and count as flushed.
        const int dir = ::open(folderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0)
            return osFailure(errno);
        const int synced = ::fsync(dir);
        const int syncError = errno;
        ::close(dir);
        if (synced != 0 && syncError != EINVAL && syncError != EROFS)
            return osFailure(syncError);
        return done();
    }

private:
    void discard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        if (!m_temp.empty())
            ::unlink(m_temp.c_str());
        m_temp.clear();
    }

    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
};

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

std::string invalidSymbol(const char* what, unsigned char symbol, std::size_t offset)
{
    return std::string(what) + " " + std::to_string(symbol) + ", offset " + std::to_string(offset) + ".";
}

bool isAllowedScheme(const QString& scheme)
{
    const QString s = scheme.toLower();
    return s == QLatin1String("http") || s == QLatin1String("https") || s == QLatin1String("mailto");
}

Result<Json> asJson(const Done& r)
{
    return r ? Result<Json>::success(Json()) : Result<Json>::failure(r.error());
}

Result<Json> asJson(const Result<std::string>& r)
{
    return r ? Result<Json>::success(Json(r.value())) : Result<Json>::failure(r.error());
}

using Args = std::vector<std::string>;

struct CommandEntry {
    const char* name;
    std::vector<const char*> arguments;
    Result<Json> (*run)(const HostCommands&, const Args&);
};

const std::vector<CommandEntry>& commandTable()
{
    static const std::vector<CommandEntry> table = {
        {"save_text_file", {"path", "contents"},
            [](const HostCommands& h, const Args& a) { return asJson(h.saveTextFile(a[0], a[1])); }},
        {"read_text_file", {"path"}, [](const HostCommands& h, const Args& a) { return asJson(h.readTextFile(a[0])); }},
        {"ensure_dir", {"path"}, [](const HostCommands& h, const Args& a) { return asJson(h.ensureDir(a[0])); }},
        {"copy_file", {"src", "dst"},
            [](const HostCommands& h, const Args& a) { return asJson(h.copyFile(a[0], a[1])); }},
        {"delete_file", {"path"}, [](const HostCommands& h, const Args& a) { return asJson(h.deleteFile(a[0])); }},
        {"read_file_base64", {"path"},
            [](const HostCommands& h, const Args& a) { return asJson(h.readFileBase64(a[0])); }},
        {"write_file_base64", {"path", "contents"},
            [](const HostCommands& h, const Args& a) { return asJson(h.writeFileBase64(a[0], a[1])); }},
        {"open_file", {"path"}, [](const HostCommands& h, const Args& a) { return asJson(h.openFile(a[0])); }},
        {"list_dir", {"path"},
            [](const HostCommands& h, const Args& a) { return Result<Json>::success(Json(h.listDir(a[0]))); }},
    };
    return table;
}

}  // namespace

std::string mensajeTamanoMaximo(std::size_t limit)
{
    return "El archivo supera el tamaño máximo de " + std::to_string(limit / (1024 * 1024)) + " MB";
}

std::string osErrorText(int errorNumber)
{
    return std::system_category().message(errorNumber) + " (os error " + std::to_string(errorNumber) + ")";
}

std::string base64Encode(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        out += kBase64Alphabet[n >> 18];
        out += kBase64Alphabet[(n >> 12) & 63];
        out += kBase64Alphabet[(n >> 6) & 63];
        out += kBase64Alphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        const std::uint32_t n = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0);
        out += kBase64Alphabet[n >> 18];
        out += kBase64Alphabet[(n >> 12) & 63];
        out += rest == 2 ? kBase64Alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

Result<std::string> base64Decode(std::string_view text)
{
    using R = Result<std::string>;
    // Symbols of the alphabet up to the first "=", then nothing but "=".
    const std::size_t dataEnd = std::min(text.find('='), text.size());
    for (std::size_t i = 0; i < dataEnd; ++i) {
        if (base64Value(static_cast<unsigned char>(text[i])) < 0)
            return R::failure(invalidSymbol("Invalid symbol", static_cast<unsigned char>(text[i]), i));
    }
    for (std::size_t i = dataEnd; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '=')
            continue;
        // Data after padding: the "=" is what is out of place; a stranger symbol is itself.
        return base64Value(c) >= 0 ? R::failure(invalidSymbol("Invalid symbol", '=', dataEnd))
                                   : R::failure(invalidSymbol("Invalid symbol", c, i));
    }
    const std::size_t tail = dataEnd % 4;
    if (tail == 1)
        return R::failure("Invalid input length.");
    if (text.size() - dataEnd != (4 - tail) % 4)
        return R::failure("Invalid padding.");
    if (tail > 0) {
        // The last symbol of a short group may only carry bits of the data.
        const auto last = static_cast<unsigned char>(text[dataEnd - 1]);
        const int unused = tail == 2 ? 0x0F : 0x03;
        if (base64Value(last) & unused)
            return R::failure(invalidSymbol("Invalid last symbol", last, dataEnd - 1));
    }

    std::string out;
    out.reserve(dataEnd / 4 * 3 + 2);
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::size_t i = 0; i < dataEnd; ++i) {
        acc = (acc << 6) | static_cast<std::uint32_t>(base64Value(static_cast<unsigned char>(text[i])));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return R::success(std::move(out));
}

Result<std::monostate> writeFileAtomically(const std::string& path, std::string_view bytes)
{
    AtomicFile file;
    if (auto r = file.open(path); !r)
        return r;
    if (auto r = file.write(bytes); !r)
        return r;
    return file.commit();
}

void setAtomicWriteHookForTests(AtomicWriteHook hook)
{
    s_atomicWriteHook = hook;
}

HostCommands::HostCommands(UrlLauncher launcher)
    : m_launch(
        launcher ? std::move(launcher) : UrlLauncher([](const QUrl& url) { return QDesktopServices::openUrl(url); }))
{
}

Result<std::monostate> HostCommands::saveTextFile(const std::string& path, const std::string& contents) const
{
    return writeFileAtomically(path, contents);
}

Result<std::string> HostCommands::readTextFile(const std::string& path) const
{
    auto bytes = readWholeFile(path, MAX_TEXT_FILE_BYTES);
    if (bytes && !isValidUtf8(bytes.value()))
        return Result<std::string>::failure("El archivo no contiene texto UTF-8 válido");
    return bytes;
}

Result<std::monostate> HostCommands::ensureDir(const std::string& path) const
{
    if (hasNul(path))
        return osFailure(EINVAL);
    if (const int e = makeDirs(path))
        return osFailure(e);
    return done();
}

Result<std::monostate> HostCommands::copyFile(const std::string& src, const std::string& dst) const
{
    if (hasNul(src) || hasNul(dst))
        return osFailure(EINVAL);
    if (const int e = makeDirs(folderOf(dst)))
        return osFailure(e);
    const int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return osFailure(errno);
    FdGuard guard(in);
    // A new copy gets the source's permissions (less the umask), as cp gives it.
    struct stat st {};
    const mode_t mode = ::fstat(in, &st) == 0 ? (st.st_mode & 0777) : 0666;
    AtomicFile out;
    if (auto r = out.open(dst, mode); !r)
        return r;
    std::string writeError;
    const int e = readAll(in, [&](std::string_view chunk) {
        auto r = out.write(chunk);
        if (r)
            return 0;
        writeError = r.error();
        return -1;
    });
    if (!writeError.empty())
        return Done::failure(writeError);
    if (e)
        return osFailure(e);
    return out.commit();
}

Result<std::monostate> HostCommands::deleteFile(const std::string& path) const
{
    if (hasNul(path))
        return osFailure(EINVAL);
    if (::unlink(path.c_str()) == 0)
        return done();
    // Only "nothing is there" counts as done: a path that cannot be examined may still hold
    // the file, and the caller would believe it gone.
    const int e = errno;
    if (e == ENOENT || e == ENOTDIR)
        return done();
    return osFailure(e);
}

Result<std::string> HostCommands::readFileBase64(const std::string& path) const
{
    auto bytes = readWholeFile(path, MAX_BINARY_FILE_BYTES);
    if (!bytes)
        return bytes;
    return Result<std::string>::success(base64Encode(bytes.value()));
}

Result<std::monostate> HostCommands::writeFileBase64(const std::string& path, const std::string& contents) const
{
    const auto bytes = base64Decode(contents);
    if (!bytes)
        return Done::failure(bytes.error());
    if (hasNul(path))
        return osFailure(EINVAL);
    // A folder that cannot be made shows up as the write's own failure.
    makeDirs(folderOf(path));
    return writeFileAtomically(path, bytes.value());
}

Result<std::monostate> HostCommands::openFile(const std::string& path) const
{
    if (hasNul(path))
        return osFailure(EINVAL);
    QUrl url;
    if (!path.empty() && path.front() == '/') {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            return osFailure(errno);
        url = QUrl::fromLocalFile(QString::fromStdString(path));
    } else {
        url = QUrl(QString::fromStdString(path), QUrl::StrictMode);
        if (!url.isValid() || !isAllowedScheme(url.scheme()))
            return Done::failure(
                "No se puede abrir «" + path + "»: no es una ruta absoluta ni una dirección http, https o mailto");
    }
    if (!m_launch(url))
        return Done::failure("El sistema no pudo abrir «" + path + "»");
    return done();
}

std::vector<std::string> HostCommands::listDir(const std::string& path) const
{
    std::vector<std::string> names;
    if (hasNul(path))
        return names;
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (isValidUtf8(name))
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

Result<Json> HostCommands::call(const std::string& command, const Json& args) const
{
    for (const CommandEntry& entry : commandTable()) {
        if (command != entry.name)
            continue;
        Args values;
        for (const char* name : entry.arguments) {
            const auto it = args.is_object() ? args.find(name) : args.end();
            if (!args.is_object() || it == args.end())
                return Result<Json>::failure(std::string("Falta el argumento '") + name + "' del comando " + command);
            if (!it->is_string())
                return Result<Json>::failure(
                    std::string("El argumento '") + name + "' del comando " + command + " debe ser texto");
            values.push_back(it->get<std::string>());
        }
        return entry.run(*this, values);
    }
    return Result<Json>::failure("Comando desconocido: '" + command + "'");
}

}  // namespace cx
