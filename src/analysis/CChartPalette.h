#pragma once

#include <Qt>
#include <array>
#include <cstddef>

// The colours of the charts in the windows and the printed reports, as RGB values (0xRRGGBB), so
// that the core needs no painting classes: QColor(QRgb(value)) turns them into colours.
//
// A movement is coloured by its side: left in blues, right in oranges, a movement without a side in
// greens. The three families differ in lightness as well as in hue (left dark, no side middle, right
// light), so a page printed in grey still tells them apart. Several movements of one side take the
// shades of their family in turn, and lines also their pen style, so that "Extension links" and
// "Flexion links" are two different lines.
class CChartPalette {
public:
    enum ESide { Left = 0, Right = 1, NoSide = 2 };

    static constexpr std::size_t kShades = 4;
    // Per side, the shades in the order they are taken; the first is the side's own colour.
    static constexpr std::array<std::array<unsigned, kShades>, 3> kSideColours = {{
        {0x1F4E96, 0x2D63B4, 0x14376B, 0x2A5CA8},  // left: dark blues, lightness 50 to 92
        {0xF39C45, 0xF7B772, 0xEE9436, 0xFAC996},  // right: light oranges, 164 to 210
        {0x4E9A5A, 0x5FAA6A, 0x3F8A4B, 0x57A262},  // no side: middle greens, 108 to 140
    }};
    // Bars of the ratio chart: one colour, as every bar is a ratio of two movements.
    static constexpr unsigned kRatioColour = 0x2D63B4;
    // The comparison chart's points, its chosen point and the average line.
    static constexpr unsigned kPointColour = 0x1F4E96;
    static constexpr unsigned kChosenPointColour = 0xD62728;
    static constexpr unsigned kAverageColour = 0x2E7D32;
    // Texts on bars: dark on pale bars, white on dark ones.
    static constexpr unsigned kDarkText = 0x1A1A1A;
    static constexpr unsigned kLightText = 0xFFFFFF;
    // What asks for a second look: a trial's flags at the question, a scatter above its mark.
    static constexpr unsigned kWarningText = 0xB03000;

    // The colour of the rank-th movement (0 = first) of a side; ranks beyond the shades start over.
    static unsigned Colour(ESide side, std::size_t rank);
    // The pen of that movement's line: solid for the first, then dashed, dotted, dash-dotted.
    static Qt::PenStyle LineStyle(std::size_t rank);
    // How light a colour looks, 0 (black) to 255 (white), weighted as the eye and a grey printout
    // weigh red, green and blue.
    static double Lightness(unsigned rgb);
    // The text colour that reads on a fill: kDarkText on a pale fill, kLightText on a dark one.
    static unsigned TextColourOn(unsigned fillRgb);
};
