// The address labels of a mailing list on A4 label sheets: one label per row
// of the label view, TARRA settings for the sheet (labels across and down,
// margins, inner edges, font), the label line layout for what goes on which
// line. A sheet that cannot be laid out (nothing to print, no labels across or
// down) is refused before anything is made. GUI thread only.
#pragma once

#include <array>
#include <string>

#include "parties/DT3SidostarraJarj.h"
#include "platform/report/TQuickRep.h"
#include "platform/ui/TForm.h"

namespace vcl {
class TDataSet;
}

inline constexpr const char* kSidostarraNothingToPrintText =
    "Tarroille ei ole valittu yhtään tulostettavaa kenttää.";
inline constexpr const char* kSidostarraNoSheetText =
    "Tarra-arkin tarrojen määrä vaakaan ja pystyyn ei voi olla 0.";

// The sheet as the TARRA settings give it; lengths in mm.
struct SidostarraSheet {
    std::string Font = "Arial";
    int FontSize = 10;
    double LeftMargin = 10;
    double RightMargin = 10;
    double TopMargin = 10;
    double BottomMargin = 10;
    double TopEdge = 5;
    double LeftEdge = 5;
    int Across = 4;
    int Down = 8;

    // The workstation's TARRA settings.
    static SidostarraSheet FromSettings();
};

class TUIQ3Sidostarra : public ui::TForm {
  public:
    TUIQ3Sidostarra(ui::TForm* owner, const DT3SidostarraJarj& layout, vcl::TDataSet* dataSet,
                    const SidostarraSheet& sheet = SidostarraSheet::FromSettings());

    // Empty when the sheet can be laid out; the Finnish reason otherwise.
    static std::string Refusal(const DT3SidostarraJarj& layout, const SidostarraSheet& sheet);

    report::TQuickRep Raportti;
    report::TQRBand* QRBand1 = nullptr;
    std::array<report::TQRDBText*, DT3SidostarraJarj::ItemCount> Items{};
    double LabelHeight = 0;
    double LineHeight = 0;
};
