#pragma once
// The compressor choice of the AVI writer: a modal dialog listing the compressors offered (uncompressed
// frames first), with a quality for lossy ones.
#include "platform/AviWriter.h"

namespace vorda {

inline constexpr char kAviCompressorTitle[] = "Video Compression";

class AviCompressorDialog final : public AviCompressorChooser {
public:
    std::optional<AviCompression> choose(const std::vector<AviCompressor>& offered, QWidget* owner) override;
};

}  // namespace vorda
