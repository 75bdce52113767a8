#pragma once
// What the calculation core needs from the outside world. The Qt layer implements these;
// tests fake them. Nothing here knows about widgets, threads or files.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "json.h"
#include "result.h"

namespace cx {

// Failure text of a platform request that could not reach the platform at all.
inline constexpr const char* PLATFORM_OFFLINE = "Sin conexión con la plataforma.";

// Persistent per-user store of texts by key. Reading or writing may fail: callers use defaults.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::optional<std::string> get(const std::string& key) const = 0;
    virtual bool set(const std::string& key, const std::string& value) = 0;
    virtual bool remove(const std::string& key) = 0;
    // Every stored key that starts with `prefix`, in no particular order; none from a store that
    // cannot list its keys.
    virtual std::vector<std::string> keysWithPrefix(const std::string& /*prefix*/) const { return {}; }
    // The length of a stored value; a store that keeps large values apart tells it without reading them.
    virtual std::optional<std::size_t> valueSize(const std::string& key) const
    {
        const auto v = get(key);
        return v ? std::optional<std::size_t>(v->size()) : std::nullopt;
    }
};

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the Unix epoch.
    virtual std::int64_t nowMs() const = 0;
    // Minutes east of UTC of the local time zone at the given instant (for calendar dates).
    virtual int utcOffsetMinutes(std::int64_t /*ms*/) const { return 0; }
};

// Deferred work on the interface thread.
class Scheduler {
public:
    using TimerId = std::uint64_t;
    virtual ~Scheduler() = default;
    virtual TimerId schedule(int delayMs, std::function<void()> fn) = 0;
    virtual void cancel(TimerId id) = 0;
};

// Diagnostic log the user does not see.
class Logger {
public:
    virtual ~Logger() = default;
    virtual void log(const std::string& message) = 0;
};

// Answers of the maker's platform. Every request is optional: a failure leaves built-in data.
class PlatformApi {
public:
    using Callback = std::function<void(const Result<Json>&)>;
    virtual ~PlatformApi() = default;
    // GET base + path. The answer must be a JSON object.
    virtual void get(const std::string& path, Callback done) = 0;
    // POST base + path with a JSON body. When the body carries the publication key the
    // request is only sent over https (plain http only to a loopback address).
    virtual void post(const std::string& path, const Json& body, bool carriesSecret, Callback done) = 0;
};

// The publication key, kept outside the plain settings file.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual void readPublishKey(std::function<void(std::optional<std::string>)> done) = 0;
};

enum class DocumentOutcome { Saved, Cancelled, Failed };

struct DocumentResult {
    DocumentOutcome outcome = DocumentOutcome::Cancelled;
    std::string path;   // when saved
    std::string error;  // when failed
};

// Documents the calculator offers for download: the host asks where and writes them whole.
class DocumentSink {
public:
    virtual ~DocumentSink() = default;
    virtual void offerDocument(
        const std::string& fileName, const std::string& bytes, std::function<void(const DocumentResult&)> done) = 0;
};

struct OpenedDocument {
    DocumentOutcome outcome = DocumentOutcome::Cancelled;  // Saved means opened
    std::string name;                                      // file name without folder
    std::string text;                                      // whole content, UTF-8
    std::string error;                                     // when failed
};

// Text documents the user chooses to open (project files).
class DocumentSource {
public:
    virtual ~DocumentSource() = default;
    virtual void openTextDocument(const std::string& extension, std::function<void(const OpenedDocument&)> done) = 0;
};

// Decisions only the user can take, and the system handler for addresses.
class UserPrompt {
public:
    virtual ~UserPrompt() = default;
    virtual void confirm(const std::string& question, std::function<void(bool)> answer) = 0;
    // Opens a web address in the system browser; false when nothing could be launched.
    virtual bool openAddress(const std::string& address) = 0;
    // Puts a text on the system clipboard; false when the clipboard refused it.
    virtual bool copyText(const std::string& text) = 0;
};

struct Services {
    SettingsStore* settings = nullptr;
    Clock* clock = nullptr;
    Scheduler* scheduler = nullptr;
    Logger* logger = nullptr;
    PlatformApi* platform = nullptr;
    SecretStore* secrets = nullptr;
    DocumentSink* documents = nullptr;
    DocumentSource* sources = nullptr;
    UserPrompt* prompt = nullptr;
};

}  // namespace cx
