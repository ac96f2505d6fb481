// KT88: big beam tetrode, straight tubular glass with a slight shoulder near
// the base and a domed top, on a black octal base.
#include "tube.inc"

#declare Glow = <0, 62, 0>;
TubeCamera(Glow, 0.496, 0.531, 161, 7, 950)

#declare Prof = array[15] {
  <19.0, 14>, <19.5, 18>, <19.8, 24>, <21.5, 30>, <24.5, 35>, <25.8, 40>, <26.0, 46>,
  <26.0, 104>, <25.4, 111>, <23.4, 117>, <19.5, 121.5>, <13.5, 124.5>, <6.5, 126>,
  <0.05, 126.4>, <0.0, 127>
}
Envelope(Prof, 15, 1.0, y, 108, 6)
OctalBase(19.3, 24, BakeliteBlack)
GlassPrint("KT88", 26.0, 100, 5.0, -12)
#declare PlateSlot = 2.4;
#declare PlateSlotX = 7 * tan(radians(26));   // front slot on the axis

union {
  Stem(9, 16, 28, 36, 7, 14)
  RoundMica(19.8, 16, 36)
  RoundMica(25.0, 19, 88.5)
  BoxPlate(24, 14, 44, 41, 3.4, 1, T_Plate(<0.06, 0.06, 0.065>))
  Grid(5.6, 2.5, 38, 87, 0.45, 34, 91)
  Grid(7.6, 3.8, 38, 87, 0.8, 34, 91)
  Cathode(3.7, 1.1, 37.5, 87.5, 1.6)
  Rod(<-15.6, 22, 0>, <-15.6, 92, 0>, 0.75, T_Nickel)
  Rod(< 15.6, 22, 0>, < 15.6, 92, 0>, 0.75, T_Nickel)
  // beam-forming plates, seen at the open sides
  difference {
    cylinder { <0, 40, 0>, <0, 85, 0>, 1 scale <10.2, 1, 5.2> }
    cylinder { <0, 39, 0>, <0, 86, 0>, 1 scale <9.9, 1, 4.9> }
    box { <-5, 38, -8>, <5, 87, 8> }
    texture { T_Nickel }
  }
  GetterRing(<0, 99, 4>, 4, <70, 0, 0>)
  Rod(<0, 88.5, 4>, <0, 95, 4>, 0.22, T_Nickel)
  rotate y * 26
}
HeaterLight(<0, 62, 0>, 1.7, 10)
HeaterLight(<0, 39, 0>, 0.6, 6)
HeaterLight(<0, 86, 0>, 0.6, 6)
