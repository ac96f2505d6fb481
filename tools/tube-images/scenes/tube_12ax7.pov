// 12AX7: nine-pin miniature dual triode, getter flash on the top.
#include "tube.inc"

#declare Glow = <0, 18.5, 0>;
TubeCamera(Glow, 0.5, 0.577, 64, 8, 500)

#declare Prof = array[11] {
  <8.0, -1>, <9.2, 0>, <10.6, 1.2>, <11.1, 3>, <11.1, 20>, <11.05, 38>,
  <10.4, 42>, <8.5, 44.8>, <5.0, 46.3>, <0.05, 46.8>, <0.0, 47.5>
}
Envelope(Prof, 11, 0.7, y, 38.5, 3.5)
Pip(46.6, 1.0, 2.6)
// glass button with the pin seals
cylinder { <0, 0.0, 0>, <0, 1.1, 0>, 9.6 texture { T_Glass } interior { I_Glass } }
NovalPins()

#macro Unit(X)
  union {
    BoxPlate(7.6, 4.6, 11.5, 12.8, 1.3, 0, T_PlateGrey)
    Grid(2.4, 1.25, 11.6, 25.4, 0.32, 10, 27.5)
    Cathode(1.05, 0.55, 11, 26.2, 1.6)
    Rod(<-5.1, 1, 0>, <-5.1, 27.5, 0>, 0.35, T_Nickel)
    Rod(< 5.1, 1, 0>, < 5.1, 27.5, 0>, 0.35, T_Nickel)
    translate x * X
  }
#end
union {
  Unit(-5.0)
  Unit(5.0)
  RoundMica(10.3, 9.5, 10.6)
  RoundMica(10.3, 9.5, 26.8)
  #for (I, 0, 8)
    Rod(vrotate(<4.6, 0.8, 0>, y * (I * 36 - 54)), vrotate(<4.0, 10.4, 0>, y * (I * 36 - 54)), 0.2, T_Nickel)
  #end
  GetterRing(<0, 33.5, 1.5>, 2.6, <80, 0, 0>)
  Rod(<0, 26.8, 1.5>, <0, 31, 1.5>, 0.2, T_Nickel)
  rotate y * 18
}
HeaterLight(<-5, 18.5, 0>, 0.9, 4)
HeaterLight(< 5, 18.5, 0>, 0.9, 4)
