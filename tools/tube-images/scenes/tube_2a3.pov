// 2A3: directly heated triode, ST globe on a four-pin base. The globe: narrow
// neck, round globe widest at about two thirds of its height, dome on top.
// Inside: solid carbonised plates and M-shaped filaments on tension springs.
#include "tube.inc"

#declare Glow = <0, 70, 0>;
TubeCamera(Glow, 0.507, 0.467, 170, 7, 900)

#declare Prof = array[17] {
  <14.5, 18>, <15.0, 22>, <15.3, 28>, <15.8, 34>, <17.5, 40>, <20.5, 48>, <23.5, 57>,
  <25.5, 67>, <26.2, 76>, <26.0, 83>, <24.8, 91>, <22.3, 98>, <18.3, 104>,
  <12.5, 108.8>, <6.0, 111.3>, <0.05, 112>, <0.0, 112.8>
}
Envelope(Prof, 17, 0.9, <-0.4, 0.5, 0.77>, 60, 7)
Pip(111.8, 1.6, 3)
FourPinBase(18, 24, BakeliteBlack, 13)
GlassPrint("2A3", 24.4, 93, 4.6, -10)

#declare T_Mica = T_MicaThin;
union {
  Stem(11, 26, 40, 44, 4, 13)
  Mica(30, 17, 49.5)
  Mica(40, 23, 84)
  TriodePlate(22, 10, 27, 56.5, T_PlateBlack)
  Grid(9.4, 3.0, 50.5, 83, 1.0, 45, 89)
  MFilament(-8, 8, 53, 87.5, 91.5, -1.1, 0.24, 2.4)
  MFilament(-8, 8, 53, 87.5, 91.5, 1.1, 0.24, 2.4)
  Rod(<-13.6, 32, 0>, <-13.6, 92, 0>, 0.7, T_Nickel)
  Rod(< 13.6, 32, 0>, < 13.6, 92, 0>, 0.7, T_Nickel)
  Rod(<-13.6, 91.8, 0>, <13.6, 91.8, 0>, 0.45, T_Nickel)
  GetterCup(<0, 96, 6>, 4, <-20, 0, 0>)
  rotate y * 38
}
HeaterLight(<0, 70, 0>, 1.5, 10)
