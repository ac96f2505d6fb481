// 300B: directly heated power triode in an ST globe on a four-pin base.
// The globe: narrow neck rising from the base, round globe widest at about
// two thirds of its height, dome on top. Inside: two solid carbonised plates,
// two M-shaped filaments on tension springs from a bar above the top mica.
#include "tube.inc"

#declare Glow = <0, 63, 0>;
TubeCamera(Glow, 0.498, 0.587, 198, 7, 1000)

#declare Prof = array[18] {
  <16.5, 24>, <17.0, 28>, <17.2, 34>, <17.8, 40>, <19.8, 47>, <23.2, 55>, <26.6, 64>,
  <29.2, 74>, <30.6, 84>, <31.0, 92>, <30.4, 100>, <28.4, 108>, <24.6, 115.5>,
  <19.0, 121.5>, <12.0, 125.8>, <5.0, 127.8>, <0.05, 128.3>, <0.0, 129>
}
Envelope(Prof, 18, 1.0, <0.3, 0.55, 0.78>, 78, 8)
Pip(128.1, 1.8, 3.4)
FourPinBase(20.5, 27, <0.07, 0.045, 0.033>, 14.5)
GlassPrint("300B", 27.2, 109, 5.2, -10)

#declare T_Mica = T_MicaThin;
union {
  Stem(13, 26, 33, 36, 4, 14)
  Mica(28, 15, 36.5)
  Mica(44, 26, 76)
  TriodePlate(27, 12.5, 33, 40.5, T_PlateBlack)
  Grid(10.5, 3.4, 39.5, 75, 1.1, 33, 83)
  MFilament(-8.5, 8.5, 37, 79, 83.5, -1.3, 0.26, 2.4)
  MFilament(-8.5, 8.5, 37, 79, 83.5, 1.3, 0.26, 2.4)
  Rod(<-15.2, 33, 0>, <-15.2, 84, 0>, 0.75, T_Nickel)
  Rod(< 15.2, 33, 0>, < 15.2, 84, 0>, 0.75, T_Nickel)
  // bar above the top mica carrying the filament springs
  Rod(<-15.2, 83.8, 0>, <15.2, 83.8, 0>, 0.5, T_Nickel)
  GetterCup(<-9, 90, 5>, 4.5, <0, 0, 25>)
  GetterCup(<9, 90, 5>, 4.5, <0, 0, -25>)
  rotate y * 32
}
HeaterLight(<0, 58, 0>, 1.6, 12)
