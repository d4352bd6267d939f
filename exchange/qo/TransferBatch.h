#pragma once
// The two batches that qel writes for a Qo device reached by its IPv4 address: the upload
// batch fetches the four tables with dwuwin and turns them into table texts with qoascii,
// the download batch turns the texts into table files and sends them. Both expect the seeds
// ("*.zap"), the descriptions ("*_u.if", "*_d.if") and the device file in their folder.
#include <cstdint>
#include <string>

namespace qel {

// "%d.%d.%d.%d", the most significant byte first.
std::string FormatIpv4(std::uint32_t address);

// The batches' text, line by line with CR LF.
std::string UploadBatchText(std::uint32_t address);
std::string DownloadBatchText(std::uint32_t address);

// Write the batch anew (beside it, then renamed); a file that cannot be written is skipped.
void WriteImportBatch(const std::u16string& path, std::uint32_t address);
void WriteExportBatch(const std::u16string& path, std::uint32_t address);

// Copies the seeds and descriptions that the batches need from the data folder into the
// folder where they are missing, so that the converter finds them; false when one is missing
// in the data folder or cannot be copied.
bool ProvideQoConverterFiles(const std::u16string& folder);

}  // namespace qel
