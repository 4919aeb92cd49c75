// Path helpers for every part of the engine that handles files. Both "/" and
// "\" separate directories; paths made here use "/". Results are short texts.
#pragma once

#include <string>
#include <string_view>

namespace qdb {

// The separator of paths we write.
constexpr char PathDelimiter = '/';

bool IsPathSeparator(char c);

// Trims blanks; appends a separator unless empty or already ending in one.
std::string AddBS(std::string_view path);
// Trim blanks, then remove one trailing / one leading separator.
std::string RemoveBS(std::string_view path);
std::string RemoveLeadingBS(std::string_view path);
// Trim blanks, then remove every trailing / leading / both kinds of separator.
std::string RemoveAllTrailingBS(std::string_view path);
std::string RemoveAllLeadingBS(std::string_view path);
std::string RemoveAllBS(std::string_view path);
// As AddBS / RemoveBS, with the forward slash only.
std::string AddFS(std::string_view path);
std::string RemoveFS(std::string_view path);

// The text before the last separator; unchanged without one.
std::string RemoveLastDir(std::string_view path);
// The text after the first ":\" (or ":/"), else after the first ":", else after the first separator.
std::string RemoveDriveRoot(std::string_view path);

// name without its extension when ext is empty or equals it as a file name.
std::string ExtractFileRoot(std::string_view name, std::string_view ext);
std::string StripFilePathAndExtension(std::string_view name, std::string_view ext);
// Replaces an extension equal to checkExt by newExt; otherwise appends newExt.
std::string EnsureFileExt(std::string_view name, std::string_view checkExt, std::string_view newExt);

bool ContainsDirectory(std::string_view name);
// True for the in-memory database "Memory", whatever its case or separators.
bool MemoryDirectory(std::string_view dir);

bool DirectoryExists(std::string_view dir);
// Creates dir and any missing parents; false when that fails or dir is empty.
bool ForceDirectories(std::string_view dir);

// The real path of a file name taken inside directory: a relative name is taken
// there, an absolute one as it is; links are followed and ".." resolved. Empty when
// the result does not lie below the real path of directory (which must exist), when
// a link on the way leads nowhere (opening the name would follow it out), or when a
// drive name is given.
std::string ResolveInsideDirectory(std::string_view directory, std::string_view name);

// Every back slash becomes the separator we write.
std::string ConvertSlashes(std::string_view path);
// Every back slash doubled.
std::string Escape(std::string_view path);

// 0, or -1 when src could not be opened, dst not created, or a read or write failed.
int CopyDiskFile(std::string_view src, std::string_view dst);
// As CopyDiskFile, writing at the end of dst when it exists.
int AppendDiskFile(std::string_view src, std::string_view dst);

}  // namespace qdb
