// The layer's own configuration: the aliases (name -> directory), the driver
// settings and the system settings ("LOCAL SHARE"), kept in one file under the
// user's configuration directory ($XDG_CONFIG_HOME/quorv/legacydb.cfg, else
// ~/.config/quorv/legacydb.cfg). One registry per process, loaded on first use;
// changes live in memory until Save, as the older engine's did. Tests point it
// at a file of their own with SetFileName.
//
// Alias names are letters, digits and '_' (they reach paths and SQL); anything
// else is refused. A directory made for an alias, and the configuration
// directory itself, are created with the user's rights only (0700); the file is
// written 0600 through a temporary file and a rename.
//
// Errors: EDBEngineError with the older engine's codes (unknown or invalid alias,
// a file that cannot be read or written). Texts are UTF-8. Thread-safe.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace legacydb {

class TLegacyConfig {
  public:
    static TLegacyConfig& Instance();

    static std::string DefaultFileName();
    std::string FileName();
    // Reads the given file (missing: empty settings) from now on.
    void SetFileName(const std::string& fileName);

    static bool IsValidAliasName(const std::string& name);
    bool IsAlias(const std::string& name);
    std::vector<std::string> AliasNames();
    // The alias's directory; an unknown alias raises.
    std::string AliasPath(const std::string& name);
    std::string AliasDriver(const std::string& name);
    // Adds an alias on a directory, making the directory when it is missing. An
    // existing alias of the name (any case) raises.
    void AddStandardAlias(const std::string& name, const std::string& path, const std::string& driver);
    void DeleteAlias(const std::string& name);

    // "KEY=VALUE" lines replace the driver's parameters of those keys.
    void ModifyDriver(const std::string& driver, const std::vector<std::string>& params);
    std::string DriverParam(const std::string& driver, const std::string& key);

    // System settings of "\System\Init"; "LOCAL SHARE" reads "TRUE" until set:
    // the layer's locks always reach other processes.
    std::string SystemValue(const std::string& name);
    // Written to the file at once, as the older engine's persistent settings were.
    void SetSystemValue(const std::string& name, const std::string& value);

    void Save();

  private:
    struct Alias {
        std::string Name;
        std::string Path;
        std::string Driver;
    };
    using Params = std::map<std::string, std::string>;

    void EnsureLoaded();
    void Load();
    void SaveLocked();
    std::map<std::string, Alias>::iterator FindAlias(const std::string& name);

    std::mutex mutex_;
    bool loaded_ = false;
    std::string fileName_;
    std::map<std::string, Alias> aliases_;   // by upper-case name
    std::map<std::string, Params> drivers_;  // by upper-case driver name, keys upper-case
    Params system_;                          // keys upper-case
};

}  // namespace legacydb
