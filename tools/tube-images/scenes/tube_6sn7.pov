// 6SN7GT: dual triode in slim GT tubular glass on a black octal base.
#include "tube.inc"

#declare Glow = <0, 44, 0>;
TubeCamera(Glow, 0.505, 0.43, 100.5, 8, 700)

#declare Prof = array[11] {
  <14.0, 10>, <14.4, 14>, <14.5, 20>, <14.5, 60>, <14.3, 70>, <13.4, 75>,
  <11.4, 78.5>, <8.0, 80.6>, <4.0, 81.6>, <0.05, 82>, <0.0, 82.6>
}
Envelope(Prof, 11, 0.8, y, 72, 4)
OctalBase(16, 21, BakeliteBlack)
GlassPrint("6SN7GT", 14.5, 66, 3.6, -12)
#declare PlateSlot = 1.8;
#declare PlateSlotX = 3.2 * tan(radians(20));   // front slot on the axis

#macro Unit(X)
  union {
    BoxPlate(9.4, 6.4, 22, 33, 1.4, 0, T_Plate(<0.13, 0.13, 0.13>))
    Grid(3.0, 1.8, 31.5, 56.5, 0.5, 29, 60)
    Cathode(1.4, 0.6, 31, 57, 1.6)
    translate x * X
  }
#end
union {
  Stem(7, 14, 24, 30, 6, 11)
  Unit(-6.2)
  Unit(6.2)
  RoundMica(13.6, 11.5, 30)
  RoundMica(13.6, 11.5, 58)
  Rod(<-12.2, 20, 0>, <-12.2, 60, 0>, 0.45, T_Nickel)
  Rod(< 12.2, 20, 0>, < 12.2, 60, 0>, 0.45, T_Nickel)
  Rod(<0, 20, 0>, <0, 60, 0>, 0.45, T_Nickel)
  GetterRing(<0, 65, 3>, 3, <75, 0, 0>)
  Rod(<0, 58, 3>, <0, 62, 3>, 0.2, T_Nickel)
  rotate y * 20
}
HeaterLight(<-6.2, 44, 0>, 0.9, 5)
HeaterLight(< 6.2, 44, 0>, 0.9, 5)
