// ludo: the game window, or a screenshot of it (--screenshot FILE).
#include "app/Application.h"

int main(int argc, char** argv) { return ludo::app::RunLudo(argc, argv); }
