// 6L6GC: beam tetrode, straight envelope with a low shoulder, black octal base.
#include "tube.inc"

#declare Glow = <0, 50, 0>;
TubeCamera(Glow, 0.496, 0.546, 140, 7, 850)

#declare Prof = array[13] {
  <16.0, 12>, <16.6, 16>, <16.8, 24>, <17.8, 30>, <18.3, 36>, <18.3, 80>, <18.0, 90>,
  <16.8, 96>, <14.0, 100.3>, <9.5, 103>, <4.5, 104.3>, <0.05, 104.8>, <0.0, 105.5>
}
Envelope(Prof, 13, 0.95, <0.2, 1, 0.35>, 88, 5)
OctalBase(17.2, 22, BakeliteBlack)
GlassPrint("6L6GC", 18.3, 83, 4.0, -12)
#declare PlateSlot = 2.0;
#declare PlateSlotX = 5.5 * tan(radians(24));   // front slot on the axis

union {
  Stem(8, 14, 24, 27, 7, 12)
  RoundMica(17.3, 14, 27)
  RoundMica(17.6, 14, 73)
  BoxPlate(19, 11, 38, 31, 3.0, 0, T_Plate(<0.11, 0.11, 0.115>))
  Grid(4.6, 2.1, 29, 71, 0.45, 25, 76)
  Grid(6.4, 3.1, 29, 71, 0.8, 25, 76)
  Cathode(3.0, 0.95, 28, 72, 1.6)
  Rod(<-12.6, 18, 0>, <-12.6, 77, 0>, 0.7, T_Nickel)
  Rod(< 12.6, 18, 0>, < 12.6, 77, 0>, 0.7, T_Nickel)
  GetterRing(<0, 84, 4>, 3.4, <70, 0, 0>)
  Rod(<0, 73, 4>, <0, 81, 4>, 0.2, T_Nickel)
  rotate y * 24
}
HeaterLight(<0, 50, 0>, 1.3, 8)
HeaterLight(<0, 29, 0>, 0.7, 6)
HeaterLight(<0, 71, 0>, 0.7, 6)
