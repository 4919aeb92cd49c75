// The offer output: one offer printed on paper (the offer printer, the
// configured number of copies, the copy mark on all but the first), shown in the
// preview (from which the user may print), or written as a "Tarjous_" PDF or RTF
// file into the document directory. It owns the offer document for one run and
// builds it twice so that the page count is known.
//
// Errors: a printer, file or row failure raises vcl::Exception (report errors
// included) out of Run with a Finnish text for the caller to show; nothing is
// written for an offer whose number gives no file name. Output is the calling
// order of the offer editor and lists: it shows the error and lets go of the
// offer's edit lock. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "offers/TUIQ3Tarjoustulo.h"

class CBUS3Tarjous;

// Destinations of Run.
inline constexpr int32_t kTarjousToPrinter = 0;
inline constexpr int32_t kTarjousToPreview = 1;
inline constexpr int32_t kTarjousToFile = 2;

inline constexpr const char* kTarjousFileNumberMissingText =
    "Tarjouksella ei ole tarjousnumeroa, josta tiedostonimi muodostetaan.\nTiedostoa ei kirjoitettu.";

class CUIQ3Tarjoustulo {
  public:
    // The report is made with the owner window as its owner; the business
    // object's current offer is printed (not owned, it outlives the run).
    CUIQ3Tarjoustulo(ui::TForm* owner, bool rtfLayout, CBUS3Tarjous* business);
    ~CUIQ3Tarjoustulo();
    CUIQ3Tarjoustulo(const CUIQ3Tarjoustulo&) = delete;
    CUIQ3Tarjoustulo& operator=(const CUIQ3Tarjoustulo&) = delete;

    // build 1 builds the offer document; destination 0 printer, 1 preview, 2 file
    // or the electronic printer.
    void Run(int32_t build, int32_t destination);
    void Build(int32_t destination);
    void PrintCopies();
    void PreviewAndPrint();
    // Returns the path written.
    std::string ExportFile();

    // The calling order of the editor and the lists: the RTF layout for a file
    // when the file format setting says RTF, Run, free. A failure is shown and
    // the offer's edit lock released; returns 0 on success, 1 on failure.
    static int Output(ui::TForm* owner, CBUS3Tarjous& business, int32_t choice, int32_t destination);

    std::unique_ptr<TUIQ3Tarjoustulo> Report;
    int32_t Copies = 0;

  private:
    CBUS3Tarjous* business_;
};
