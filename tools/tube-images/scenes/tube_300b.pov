// 300B: directly heated power triode in an ST globe on a four-pin base.
#include "tube.inc"

#declare Glow = <0, 59, 0>;
TubeCamera(Glow, 0.498, 0.587, 185, 7, 1000)

#declare Prof = array[15] {
  <16.5, 24>, <17.0, 28>, <17.3, 33>, <19.0, 40>, <23.5, 48>, <28.0, 58>, <30.5, 70>,
  <30.5, 82>, <29.0, 95>, <25.5, 108>, <19.5, 119>, <12.0, 126.5>, <5.0, 129.8>,
  <0.05, 130.4>, <0.0, 131>
}
Envelope(Prof, 15, 1.0, <0.3, 0.55, 0.78>, 64, 8)
Pip(130.2, 1.8, 3.4)
FourPinBase(20.5, 30, <0.07, 0.045, 0.033>, 14.5)

union {
  Stem(13, 26, 36, 38, 6, 16)
  Mica(33, 18, 37.5)
  Mica(46, 27, 84)
  BoxPlate(29, 11, 38, 41, 2.6, 1, T_Plate(<0.085, 0.085, 0.09>))
  Grid(12.5, 3.4, 40, 81, 1.0, 35, 88)
  Filament(-10, 10, 42.5, 80.5, 2, 0, 1.5)
  Rod(<-17.0, 33, 0>, <-17.0, 92, 0>, 0.75, T_Nickel)
  Rod(< 17.0, 33, 0>, < 17.0, 92, 0>, 0.75, T_Nickel)
  // frame above the top mica carrying the filament springs
  Rod(<-17.0, 92, 0>, <17.0, 92, 0>, 0.5, T_Nickel)
  GetterCup(<-9, 97, 4>, 4.5, <0, 0, 25>)
  GetterCup(<9, 97, 4>, 4.5, <0, 0, -25>)
  rotate y * 32
}
HeaterLight(<0, 62, 0>, 1.8, 12)
HeaterLight(<0, 80, 0>, 0.7, 8)
