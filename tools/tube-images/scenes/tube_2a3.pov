// 2A3: directly heated triode, ST globe, four-pin base, a harp of filaments.
#include "tube.inc"

#declare Glow = <0, 71.4, 0>;
TubeCamera(Glow, 0.507, 0.467, 164, 7, 900)

#declare Prof = array[15] {
  <14.5, 18>, <15.0, 22>, <15.3, 28>, <17.0, 35>, <20.5, 43>, <24.0, 53>, <26.0, 64>,
  <26.0, 75>, <24.5, 86>, <21.0, 96>, <15.5, 104>, <8.5, 109>, <3.0, 110.8>,
  <0.05, 111.2>, <0.0, 112>
}
Envelope(Prof, 15, 0.9, <-0.4, 0.5, 0.77>, 52, 7)
Pip(111, 1.6, 3)
FourPinBase(18, 24, BakeliteBlack, 13)

union {
  Stem(11, 22, 38, 45, 5, 14)
  Mica(31, 19, 45.5)
  Mica(38, 23, 86.5)
  BoxPlate(24, 10, 34, 49, 2.4, 1, T_Plate(<0.075, 0.075, 0.08>))
  Grid(10.5, 3.0, 48, 84, 0.9, 43, 89)
  Filament(-9, 9, 51, 83, 3, -1.1, 1.8)
  Filament(-9, 9, 51, 83, 3, 1.1, 1.8)
  Rod(<-14.4, 38, 0>, <-14.4, 90, 0>, 0.7, T_Nickel)
  Rod(< 14.4, 38, 0>, < 14.4, 90, 0>, 0.7, T_Nickel)
  Rod(<-14.4, 90, 0>, <14.4, 90, 0>, 0.45, T_Nickel)
  GetterCup(<0, 95, 6>, 4, <-20, 0, 0>)
  rotate y * 16
  translate -y * 4
}
HeaterLight(<0, 63, 0>, 1.7, 11)
