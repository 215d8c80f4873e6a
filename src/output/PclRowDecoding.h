#pragma once

#include <string>
#include <string_view>

// One row of PCL raster data decoded into `row`, whose size is the row's width in bytes
// and which holds the row before (the seed row of the delta methods). Compression methods:
// 0 unencoded, 1 run-length, 2 TIFF PackBits, 3 delta row, 9 compressed replacement
// delta row. Data beyond the row's width is dropped; a row shorter than the width is
// filled with white. False for a method it does not know (the row is then left as it was).
bool DecodePclRasterRow(int method, std::string_view data, std::string& row);
