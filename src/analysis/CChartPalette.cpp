/*
 * Maps a side and a rank to a colour and a pen style, both cycling so that any rank is valid, and
 * picks a readable text colour from a fill's weighted lightness.
 */
#include "analysis/CChartPalette.h"

unsigned CChartPalette::Colour(ESide side, std::size_t rank) {
    return kSideColours[std::size_t(side)][rank % kShades];
}

Qt::PenStyle CChartPalette::LineStyle(std::size_t rank) {
    static constexpr std::array<Qt::PenStyle, 4> styles = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                                           Qt::DashDotLine};
    // Rank 5 takes 5 % 4 = 1, the dashed line.
    return styles[rank % styles.size()];
}

double CChartPalette::Lightness(unsigned rgb) {
    const double red = double((rgb >> 16) & 0xFF);
    const double green = double((rgb >> 8) & 0xFF);
    const double blue = double(rgb & 0xFF);
    // The weights sum to 1, so white gives 255 and pure red gives 76.2.
    return 0.299 * red + 0.587 * green + 0.114 * blue;
}

unsigned CChartPalette::TextColourOn(unsigned fillRgb) {
    // White text stops reading well somewhere above the middle grey; dark text takes over there.
    return Lightness(fillRgb) > 150.0 ? kDarkText : kLightText;
}
