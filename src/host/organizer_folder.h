#pragma once
// The organizer's data folder on the disk, through the host commands: whole files written
// aside and renamed, a missing file told apart from one that cannot be read.
#include <string>

#include "host/host_commands.h"
#include "organizer/data_folder.h"

namespace cx {

class HostDataFolder : public organizer::DataFolder {
public:
    HostDataFolder(const HostCommands& host, std::string root);
    organizer::FileRead read(const std::string& name) const override;
    Result<std::monostate> write(const std::string& name, const std::string& text) override;
    Result<std::monostate> remove(const std::string& name) override;
    std::vector<std::string> list(const std::string& sub) const override;
    Result<std::monostate> ensureDir(const std::string& sub) override;
    const std::string& root() const { return m_root; }

private:
    std::string path(const std::string& name) const;
    const HostCommands& m_host;
    std::string m_root;
};

}  // namespace cx
