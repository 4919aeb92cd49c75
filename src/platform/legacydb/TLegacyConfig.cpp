#include "platform/legacydb/TLegacyConfig.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/legacydb/EDBEngineError.h"
#include "platform/vcl/SysUtils.h"

namespace legacydb {

namespace {

// The file is small; anything larger is not ours.
constexpr std::streamsize kMaxConfigBytes = 1 << 20;
constexpr size_t kMaxAliasNameLength = 64;

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool IsOneLine(const std::string& text) {
    return text.find_first_of(std::string("\n\r\0", 3)) == std::string::npos;
}

[[noreturn]] void ConfigError(const std::string& message) {
    RaiseLegacyError(DBIERR_INVALIDALIAS, message);
}

void MakePrivateDirectories(const std::filesystem::path& directory) {
    if (directory.empty()) return;
    std::error_code error;
    if (std::filesystem::is_directory(directory, error)) return;
    MakePrivateDirectories(directory.parent_path());
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
        RaiseLegacyError(11013,
                         "Cannot create directory " + directory.string() + ": " + std::strerror(errno));
}

}  // namespace

TLegacyConfig& TLegacyConfig::Instance() {
    static TLegacyConfig config;
    return config;
}

std::string TLegacyConfig::DefaultFileName() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home != nullptr && home[0] == '/' ? home : ".") / ".config";
    }
    return (base / "quorv" / "legacydb.cfg").string();
}

std::string TLegacyConfig::FileName() {
    std::lock_guard lock(mutex_);
    if (fileName_.empty()) fileName_ = DefaultFileName();
    return fileName_;
}

void TLegacyConfig::SetFileName(const std::string& fileName) {
    std::lock_guard lock(mutex_);
    fileName_ = fileName;
    loaded_ = false;
}

bool TLegacyConfig::IsValidAliasName(const std::string& name) {
    if (name.empty() || name.size() > kMaxAliasNameLength) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

void TLegacyConfig::EnsureLoaded() {
    if (loaded_) return;
    if (fileName_.empty()) fileName_ = DefaultFileName();
    aliases_.clear();
    drivers_.clear();
    system_.clear();
    Load();
    loaded_ = true;
}

// "[SECTION]" lines and "KEY=VALUE" lines; sections "SYSTEM INIT",
// "DRIVER <name>" and "ALIAS <name>" (keys PATH, DRIVER). What is not ours is skipped.
void TLegacyConfig::Load() {
    std::ifstream file(fileName_, std::ios::binary);
    if (!file) return;
    std::string text(size_t(kMaxConfigBytes) + 1, '\0');
    file.read(text.data(), kMaxConfigBytes + 1);
    if (file.gcount() > kMaxConfigBytes) ConfigError("Configuration file " + fileName_ + " is too large");
    text.resize(size_t(file.gcount()));
    std::istringstream lines(text);
    std::string line, section, aliasName;
    while (std::getline(lines, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = Trim(line.substr(1, line.size() - 2));
            aliasName.clear();
            if (vcl::UpperCase(section).rfind("ALIAS ", 0) == 0) {
                aliasName = Trim(section.substr(6));
                if (!IsValidAliasName(aliasName))
                    aliasName.clear();  // never reaches a path
                else
                    aliases_[vcl::UpperCase(aliasName)] = Alias{aliasName, "", "PARADOX"};
            }
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = vcl::UpperCase(Trim(line.substr(0, equals)));
        const std::string value = Trim(line.substr(equals + 1));
        const std::string upperSection = vcl::UpperCase(section);
        if (upperSection == "SYSTEM INIT") {
            system_[key] = value;
        } else if (upperSection.rfind("DRIVER ", 0) == 0) {
            drivers_[vcl::UpperCase(Trim(section.substr(7)))][key] = value;
        } else if (!aliasName.empty()) {
            Alias& alias = aliases_[vcl::UpperCase(aliasName)];
            if (key == "PATH") alias.Path = value;
            if (key == "DRIVER") alias.Driver = value;
        }
    }
}

std::map<std::string, TLegacyConfig::Alias>::iterator TLegacyConfig::FindAlias(const std::string& name) {
    EnsureLoaded();
    return aliases_.find(vcl::UpperCase(name));
}

bool TLegacyConfig::IsAlias(const std::string& name) {
    std::lock_guard lock(mutex_);
    return FindAlias(name) != aliases_.end();
}

std::vector<std::string> TLegacyConfig::AliasNames() {
    std::lock_guard lock(mutex_);
    EnsureLoaded();
    std::vector<std::string> names;
    for (const auto& [key, alias] : aliases_) names.push_back(alias.Name);
    return names;
}

std::string TLegacyConfig::AliasPath(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto found = FindAlias(name);
    if (found == aliases_.end()) RaiseLegacyError(DBIERR_UNKNOWNDB, "Unknown database: " + name);
    return found->second.Path;
}

std::string TLegacyConfig::AliasDriver(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto found = FindAlias(name);
    if (found == aliases_.end()) RaiseLegacyError(DBIERR_UNKNOWNDB, "Unknown database: " + name);
    return found->second.Driver;
}

void TLegacyConfig::AddStandardAlias(const std::string& name, const std::string& path,
                                     const std::string& driver) {
    if (!IsValidAliasName(name))
        ConfigError("Invalid alias name '" + name + "': only letters, digits and '_' are allowed");
    if (path.empty() || !IsOneLine(path) || !IsOneLine(driver))
        ConfigError("Invalid path for the alias " + name);
    std::lock_guard lock(mutex_);
    if (FindAlias(name) != aliases_.end()) ConfigError("Duplicate alias name: " + name);
    MakePrivateDirectories(std::filesystem::path(path));
    aliases_[vcl::UpperCase(name)] = Alias{name, path, driver.empty() ? "PARADOX" : vcl::UpperCase(driver)};
}

void TLegacyConfig::DeleteAlias(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto found = FindAlias(name);
    if (found == aliases_.end()) RaiseLegacyError(DBIERR_UNKNOWNDB, "Unknown database: " + name);
    aliases_.erase(found);
}

void TLegacyConfig::ModifyDriver(const std::string& driver, const std::vector<std::string>& params) {
    std::lock_guard lock(mutex_);
    EnsureLoaded();
    Params& target = drivers_[vcl::UpperCase(driver)];
    for (const std::string& line : params) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos || !IsOneLine(line)) ConfigError("Invalid driver parameter: " + line);
        target[vcl::UpperCase(Trim(line.substr(0, equals)))] = Trim(line.substr(equals + 1));
    }
}

std::string TLegacyConfig::DriverParam(const std::string& driver, const std::string& key) {
    std::lock_guard lock(mutex_);
    EnsureLoaded();
    auto found = drivers_.find(vcl::UpperCase(driver));
    if (found == drivers_.end()) return {};
    auto value = found->second.find(vcl::UpperCase(key));
    return value == found->second.end() ? std::string() : value->second;
}

std::string TLegacyConfig::SystemValue(const std::string& name) {
    std::lock_guard lock(mutex_);
    EnsureLoaded();
    auto found = system_.find(vcl::UpperCase(name));
    if (found != system_.end()) return found->second;
    return vcl::UpperCase(name) == "LOCAL SHARE" ? "TRUE" : std::string();
}

void TLegacyConfig::SetSystemValue(const std::string& name, const std::string& value) {
    if (!IsOneLine(name) || !IsOneLine(value) || name.find('=') != std::string::npos)
        ConfigError("Invalid system setting: " + name);
    std::lock_guard lock(mutex_);
    EnsureLoaded();
    system_[vcl::UpperCase(name)] = value;
    SaveLocked();
}

void TLegacyConfig::Save() {
    std::lock_guard lock(mutex_);
    EnsureLoaded();
    SaveLocked();
}

void TLegacyConfig::SaveLocked() {
    std::ostringstream out;
    out << "[SYSTEM INIT]\n";
    for (const auto& [key, value] : system_) out << key << '=' << value << '\n';
    for (const auto& [driver, params] : drivers_) {
        out << "\n[DRIVER " << driver << "]\n";
        for (const auto& [key, value] : params) out << key << '=' << value << '\n';
    }
    for (const auto& [key, alias] : aliases_)
        out << "\n[ALIAS " << alias.Name << "]\nPATH=" << alias.Path << "\nDRIVER=" << alias.Driver << '\n';
    const std::string text = out.str();

    const std::filesystem::path target(fileName_);
    MakePrivateDirectories(target.parent_path());
    std::string temporary = target.string() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) RaiseLegacyError(11013, "Cannot write " + fileName_ + ": " + std::strerror(errno));
    bool written = ::fchmod(fd, 0600) == 0;
    for (size_t done = 0; written && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) done += size_t(n);
    }
    written = written && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), fileName_.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        RaiseLegacyError(11013, "Cannot write " + fileName_ + ": " + std::strerror(saved));
    }
}

}  // namespace legacydb
