// EL34: power pentode, straight tubular glass on a brown octal base.
#include "tube.inc"

#declare Glow = <0, 53, 0>;
TubeCamera(Glow, 0.495, 0.43, 120, 7, 700)

#declare Prof = array[11] {
  <15.5, 10>, <16.0, 15>, <16.05, 40>, <16.0, 70>, <15.8, 86>, <15.0, 91.5>,
  <13.0, 95.5>, <9.5, 98.3>, <5.0, 99.7>, <0.05, 100.2>, <0.0, 101>
}
Envelope(Prof, 11, 0.9, y, 89, 5)
Pip(100, 1.6, 3.2)
OctalBase(15.9, 21, BakeliteBrown)
GlassPrint("EL34", 16.05, 84, 4.2, -12)
#declare PlateSlot = 2.0;
#declare PlateSlotX = 4.75 * tan(radians(28));   // front slot on the axis

union {
  Stem(7, 14, 25, 30, 6, 12)
  RoundMica(15.2, 13, 30)
  RoundMica(15.2, 13, 76)
  BoxPlate(17, 9.5, 38, 34, 2.2, 1, T_Plate(<0.06, 0.06, 0.062>))
  Grid(5.6, 2.3, 32, 74, 0.5, 28, 78)
  Grid(6.8, 3.2, 32, 74, 0.8, 28, 78)
  Grid(7.8, 4.0, 32, 74, 1.4, 28, 78)
  Cathode(3.4, 1.0, 31, 75, 1.6)
  Rod(<-11.1, 22, 0>, <-11.1, 79, 0>, 0.6, T_Nickel)
  Rod(< 11.1, 22, 0>, < 11.1, 79, 0>, 0.6, T_Nickel)
  GetterRing(<0, 84, 3>, 3.2, <70, 0, 0>)
  Rod(<0, 76, 3>, <0, 81, 3>, 0.2, T_Nickel)
  rotate y * 28
}
HeaterLight(<0, 53, 0>, 1.6, 8)
HeaterLight(<0, 33, 0>, 0.6, 6)
HeaterLight(<0, 73, 0>, 0.6, 6)
