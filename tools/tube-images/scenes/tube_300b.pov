// 300B: directly heated power triode in an ST globe on a four-pin base.
#include "tube.inc"

#declare Glow = <-5, 64, 0>;
TubeCamera(Glow, 0.498, 0.587, 197, 7, 1000)

#declare Prof = array[15] {
  <16.5, 24>, <17.0, 28>, <17.3, 33>, <19.0, 40>, <23.5, 48>, <28.0, 58>, <30.5, 70>,
  <30.5, 82>, <29.0, 95>, <25.5, 108>, <19.5, 119>, <12.0, 126.5>, <5.0, 129.8>,
  <0.05, 130.4>, <0.0, 131>
}
Envelope(Prof, 15, 1.0, <0.3, 0.55, 0.78>, 64, 8)
Pip(130.2, 1.8, 3.4)
FourPinBase(20.5, 27, <0.07, 0.045, 0.033>, 14.5)

union {
  Stem(13, 34, 42, 45, 6, 14)
  Mica(31, 16, 37.5)
  Mica(46, 27, 84)
  BoxPlate(26, 11, 38, 41, 2.2, 1, T_Plate(<0.085, 0.085, 0.09>))
  Grid(11, 3.4, 40, 81, 1.0, 35, 88)
  Filament(-9, 9, 42.5, 80.5, 2, 0, 1.8)
  Rod(<-15.2, 33, 0>, <-15.2, 92, 0>, 0.75, T_Nickel)
  Rod(< 15.2, 33, 0>, < 15.2, 92, 0>, 0.75, T_Nickel)
  // frame above the top mica carrying the filament springs
  Rod(<-15.2, 92, 0>, <15.2, 92, 0>, 0.5, T_Nickel)
  GetterCup(<-9, 97, 4>, 4.5, <0, 0, 25>)
  GetterCup(<9, 97, 4>, 4.5, <0, 0, -25>)
  rotate y * 14
  translate -y * 8
}
HeaterLight(<0, 54, 0>, 1.8, 12)
HeaterLight(<0, 72, 0>, 0.7, 8)
