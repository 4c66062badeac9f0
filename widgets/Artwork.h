#pragma once

#include <QIcon>

// The program's pictures, drawn as vectors so they stay crisp at any screen density.
namespace Artwork {

// Toolbar pictures 0..7: new, open, save, save as, basic window size, print, send inquiry,
// settings.
QIcon ToolbarIcon(int index);

// "Velký náhled": a sample under a magnifying glass. "Nové rozmístění zrn": a sample with a
// circular arrow.
QIcon LargePreviewIcon();
QIcon NewArrangementIcon();

// Fill state pictures: 0 a greyed eye (fill hidden), 1 a dark eye (fill shown).
QIcon StateImage(int index);

enum class Glyph
{
    Add,    // "Přidat"
    Edit,   // "Upravit"
    Delete, // "Smazat"
    Save,   // "Uložit", "Uložit výplň"
    Close,  // "Zavřít"
    Reset,  // "Výchozí"
    Ok,     // "Ok" of the about box
};
QIcon ButtonGlyph(Glyph glyph);

// The big palette picture on the PANTONE buttons.
QIcon PaletteIcon();

// The maker's logo, drawn on a transparent background for a 107 x 23 area; its name stays
// readable on the ground colour it stands on.
QIcon Logo(const QColor &ground);

// The framed 80 x 90 picture of the about box.
QIcon AboutPicture();

// The picture along the left edge of the settings dialog, 110 x 350.
QIcon SettingsPicture();

// The program's window icon.
QIcon ApplicationIcon();

} // namespace Artwork
