// Feeds any bytes to the workbook reader of price lists, as a file: OOXML (.xlsx)
// or BIFF8 (.xls), told apart by the first bytes. A refused file must raise
// ESheetError; a sheet read must stay within the limits it was read under.
#include <fcntl.h>
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzInputFile.h"
#include "platform/sheet/SheetReader.h"

// The .xls reader runs freexl in a child process, where a fault of freexl is only
// a refused file. Such a child neither writes the fuzzer's crash input nor its
// report: the reader's answer in this process is what is checked.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pthread_atfork(nullptr, nullptr, [] {
        __sanitizer_set_death_callback(nullptr);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = FuzzInputFile(data, size, ".xlsx");
    // Small limits, so that the limit checks are reached too.
    sheet::ReadLimits limits;
    limits.MaxUnpackedBytes = 16 * 1024 * 1024;
    limits.MaxCells = 200000;
    for (const char* name : {"Hinnasto", "Sheet1"}) {
        try {
            const sheet::Sheet read = sheet::ReadSheet(path, name, limits);
            if (read.RowCount() > limits.MaxRows || read.ColCount() > limits.MaxColumns) std::abort();
            size_t bytes = 0;
            for (int32_t row = 0; row < read.RowCount(); ++row)
                for (int32_t column = 0; column < read.RowWidth(row); ++column)
                    bytes += read.Text(column, row).size();
            if (bytes > size_t(limits.MaxUnpackedBytes)) std::abort();
        } catch (const sheet::ESheetError&) {
        }
    }
    return 0;
}
