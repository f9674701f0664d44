// Picture files as the program reads them: the file mapped, its BMP header checked, then the
// decoder made for its format, WIC for the formats no library here reads, the OLE loader last.
#pragma once

#include <memory>
#include <string>

#include "wallpaper/picture/Picture.h"

namespace picture {

// A decoder over the file's bytes, which it keeps mapped; nothing when no decoder reads it (a
// missing file, a damaged BMP, an unknown format).
std::unique_ptr<Decoder> OpenPictureFile(const std::wstring& path);

// The size the picture shows at (orientation applied), from its header alone; empty when it
// does not open.
Size ShownSizeOfFile(const std::wstring& path);

// A format read before every other. Test programs add decoders of their own (one that faults on
// purpose, one that holds its decoding); the program adds none. Call before the first picture.
using DecoderOpener = std::unique_ptr<Decoder> (*)(Bytes bytes);
void AddFirstDecoder(DecoderOpener open);

// The platform's decoders, over bytes that outlive them.
std::unique_ptr<Decoder> OpenWic(Bytes bytes);
std::unique_ptr<Decoder> OpenOle(Bytes bytes);

} // namespace picture
