// What zbarimg reads from an image: "TYPE:data" lines.
#pragma once

#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/TempDir.h"

namespace testsupport {

// Saves an image to a temporary file, runs the zbarimg command on it and returns the output
// without its trailing line breaks. HaveZbar tells beforehand whether the command exists, because
// DecodeBarcodes gives an empty string both for a missing tool and for an unreadable image.
inline bool HaveZbar() {
    return std::system("command -v zbarimg >/dev/null 2>&1") == 0;
}

inline std::string DecodeBarcodes(const QImage& image, const TempDir& dir) {
    const std::string path = dir.File("koodi.png");
    if (!image.save(QString::fromStdString(path), "PNG")) return "";
    std::string out;
    FILE* pipe = popen(("zbarimg -q '" + path + "' 2>/dev/null").c_str(), "r");
    if (!pipe) return "";
    char buf[512];
    while (fgets(buf, sizeof buf, pipe)) out += buf;
    pclose(pipe);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

}  // namespace testsupport
