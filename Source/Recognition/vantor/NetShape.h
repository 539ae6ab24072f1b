// The one architecture every symbol net has, and the layout of its weight
// table.
//
// Layers: a 29 x 29 picture; 6 convolution maps of 13 x 13 (5 x 5 windows,
// step 2); 50 convolution maps of 5 x 5 reading all six maps (5 x 5 windows,
// step 2); 100 fully connected units; n output units, one per class. Every
// unit outputs tanh(weighted sum + bias). A convolution unit (u, v) reads
// columns step * u .. + 4 and rows step * v .. + 4 of its input; everywhere
// the X (column) index is the slower one.
//
// The table is a flat array of little-endian 32-bit floats:
//   convolution block: header (maps, X, Y, window X, window Y, input maps,
//     input X, input Y, 0), weights by output map, input map, dx, dy (dy
//     fastest), then one bias per map;
//   fully connected block: header (units, inputs, 0), then per unit its
//     weights followed by its bias.
// Headers are whole numbers stored as floats.
#pragma once

namespace vantor::shape {

constexpr int kInputSize = 29;                        // picture columns and rows
constexpr int kWindow = 5;
constexpr int kWindowArea = kWindow * kWindow;

constexpr int kMaps1 = 6;
constexpr int kSize1 = 13;
constexpr int kUnits1 = kSize1 * kSize1;              // per map
constexpr int kInputs1 = kWindowArea;                 // per unit

constexpr int kMaps2 = 50;
constexpr int kSize2 = 5;
constexpr int kUnits2 = kSize2 * kSize2;              // per map
constexpr int kInputs2 = kMaps1 * kWindowArea;        // per unit, 150

constexpr int kHidden = 100;
constexpr int kInputs3 = kMaps2 * kUnits2;            // 1,250
constexpr int kInputs4 = kHidden;

constexpr int kStep1 = (kInputSize - kWindow) / (kSize1 - 1);   // 2
constexpr int kStep2 = (kSize1 - kWindow) / (kSize2 - 1);       // 2

constexpr int kConvHeader = 9;
constexpr int kFullHeader = 3;

// Floats of a table whose last layer has `classes` units: 132,830 + 101 n.
constexpr long TableLength(long classes)
{
    return 2 * kConvHeader + kMaps1 * kInputs1 + kMaps1 + kMaps2 * kInputs2 + kMaps2
         + 2 * kFullHeader + kHidden * (kInputs3 + 1) + classes * (kInputs4 + 1);
}
static_assert(TableLength(0) == 132830 && TableLength(93) == 142223);

} // namespace vantor::shape
