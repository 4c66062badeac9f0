#include "app/Artwork.h"

// Placeholder pictures until the artwork is drawn.
namespace Artwork {
QIcon ToolbarIcon(int) { return {}; }
QIcon StateImage(int) { return {}; }
QIcon ButtonGlyph(Glyph) { return {}; }
QIcon PaletteIcon() { return {}; }
QIcon Logo() { return {}; }
QIcon AboutPicture() { return {}; }
QIcon SettingsPicture() { return {}; }
QIcon ApplicationIcon() { return {}; }
} // namespace Artwork
