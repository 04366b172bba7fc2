// The program's entry: the piece's application on the road that piece_main.h lays out.
#include "of_app.h"
#include "piece_main.h"

int main() { return runPiece<ofApp>(ofRunMainLoop); }
