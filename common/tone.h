#pragma once
// The one colour role of the program's texts, cells, tiles and message boxes. The core says
// what a thing means (pass, limit, fail); the widgets and the report renderers pick the colour.
namespace cx {

enum class Tone { Normal, Green, Amber, Red, Blue, Grey };

}  // namespace cx
