// 12AX7: nine-pin miniature dual triode, silvery getter flash on the top.
// The two triodes stand side by side, their grey box plates facing the camera.
#include "tube.inc"

#declare Glow = <0, 18.5, 0>;
TubeCamera(Glow, 0.5, 0.577, 64, 8, 500)

// the getter flash of a miniature is a bright silver mirror
#declare T_Getter = texture {
  pigment { rgbf <0.74, 0.74, 0.72, 0.0> }
  finish {
    ambient 0 diffuse 0.42 specular 0.9 roughness 0.002 brilliance 2
    reflection { 0.45 metallic }
  }
}
#declare Prof = array[11] {
  <8.0, -1>, <9.2, 0>, <10.6, 1.2>, <11.1, 3>, <11.1, 20>, <11.05, 38>,
  <10.4, 42>, <8.5, 44.8>, <5.0, 46.3>, <0.05, 46.8>, <0.0, 47.5>
}
Envelope(Prof, 11, 0.7, y, 38.5, 3.5)
Pip(46.6, 1.0, 2.6)
// thin glass button with the pin seals
cylinder { <0, 0.3, 0>, <0, 0.9, 0>, 9.4 texture { T_Glass } interior { I_Glass } }
NovalPins()
GlassPrint("12AX7", 11.1, 33.5, 2.0, -8)

#macro Unit(X)
  union {
    BoxPlate(7.6, 4.6, 11.5, 12.8, 1.3, 0, T_PlateGrey)
    Grid(2.4, 1.25, 11.6, 25.4, 0.32, 10, 27.5)
    Cathode(1.05, 0.55, 11, 26.2, 1.6)
    Rod(<-4.7, 7.5, 0>, <-4.7, 27.5, 0>, 0.3, T_Nickel)
    Rod(< 4.7, 7.5, 0>, < 4.7, 27.5, 0>, 0.3, T_Nickel)
    translate x * X
  }
#end
union {
  Unit(-5.0)
  Unit(5.0)
  RoundMica(10.3, 9.5, 10.6)
  RoundMica(10.3, 9.5, 26.8)
  GetterRing(<0, 33.5, 1.5>, 2.6, <80, 0, 0>)
  Rod(<0, 26.8, 1.5>, <0, 31, 1.5>, 0.2, T_Nickel)
  rotate y * 4
}
HeaterLight(<-5, 18.5, 0>, 0.9, 4)
HeaterLight(< 5, 18.5, 0>, 0.9, 4)
