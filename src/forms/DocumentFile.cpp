#include "forms/DocumentFile.h"

#include <QString>
#include <filesystem>
#include <system_error>

#include "platform/report/ReportPrinters.h"
#include "platform/report/TQuickRep.h"
#include "platform/vcl/SysUtils.h"

namespace forms {

namespace fs = std::filesystem;

std::string DocumentFileToken(const std::string& text) {
    QString result;
    for (const QChar c : QString::fromUtf8(text)) {
        if (c.isLetterOrNumber() || c == u'-' || c == u'_') result.append(c);
    }
    return result.toStdString();
}

std::string WriteDocumentFile(report::TQuickRep& report, const std::string& directory,
                              const std::string& baseName, bool rtf) {
    std::error_code error;
    if (directory.empty() || !fs::is_directory(directory, error)) {
        throw vcl::Exception("Asiakirjahakemistoa " + directory + " ei ole.");
    }
    if (baseName.empty() || baseName == "." || baseName == ".." ||
        baseName.find_first_of("/\\") != std::string::npos) {
        throw vcl::Exception("Asiakirjan tiedostonimi puuttuu.");
    }
    const fs::path target = fs::path(directory) / (baseName + (rtf ? ".rtf" : ".pdf"));
    const fs::path temporary = fs::path(directory) / ("." + baseName + ".tmp");
    try {
        if (rtf) {
            report.ExportToRtf(temporary.string());
        } else {
            report.ExportToPdf(temporary.string());
        }
    } catch (const std::exception& e) {
        fs::remove(temporary, error);
        throw vcl::Exception("Tiedostoa " + target.string() + " ei voitu kirjoittaa: " + e.what());
    }
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        throw vcl::Exception("Tiedostoa " + target.string() + " ei voitu kirjoittaa.");
    }
    report::NoteWrittenFile(target.string());
    return target.string();
}

}  // namespace forms
