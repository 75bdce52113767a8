/*
 * Serves the organizer's data folder from the disk, joining each name under the root and handing
 * it to the shared HostCommands. A read asks stat first, so a path that does not exist (ENOENT or
 * ENOTDIR) is reported missing, while any other failure comes back as unreadable with the host's
 * text.
 */
#include "organizer_folder.h"

#include <sys/stat.h>

#include <cerrno>

namespace cx {

HostDataFolder::HostDataFolder(const HostCommands& host, std::string root) : m_host(host), m_root(std::move(root))
{
    // Trailing slashes are dropped, but never the last character: "/data/" becomes "/data", so
    // names join as "/data/x".
    while (m_root.size() > 1 && m_root.back() == '/')
        m_root.pop_back();
}

std::string HostDataFolder::path(const std::string& name) const
{
    return name.empty() ? m_root : m_root + "/" + name;
}

organizer::FileRead HostDataFolder::read(const std::string& name) const
{
    const std::string p = path(name);
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return organizer::FileRead::missing();
    auto r = m_host.readTextFile(p);
    if (!r)
        return organizer::FileRead::unreadable(r.error());
    return organizer::FileRead::ok(std::move(r.value()));
}

Result<std::monostate> HostDataFolder::write(const std::string& name, const std::string& text)
{
    return m_host.saveTextFile(path(name), text);
}

Result<std::monostate> HostDataFolder::remove(const std::string& name)
{
    return m_host.deleteFile(path(name));
}

std::vector<std::string> HostDataFolder::list(const std::string& sub) const
{
    return m_host.listDir(path(sub));
}

Result<std::monostate> HostDataFolder::ensureDir(const std::string& sub)
{
    return m_host.ensureDir(path(sub));
}

}  // namespace cx
