// KT88: big beam tetrode, shouldered envelope on a black octal base.
#include "tube.inc"

#declare Glow = <0, 62, 0>;
TubeCamera(Glow, 0.496, 0.531, 161, 7, 950)

#declare Prof = array[15] {
  <19.0, 14>, <19.5, 18>, <19.5, 26>, <19.2, 34>, <20.5, 42>, <24.0, 50>, <26.0, 58>,
  <26.2, 80>, <26.0, 100>, <25.0, 110>, <22.0, 117>, <16.0, 122>, <8.0, 124.6>,
  <0.05, 125.3>, <0.0, 126>
}
Envelope(Prof, 15, 1.0, y, 108, 6)
OctalBase(19.3, 24, BakeliteBlack)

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
