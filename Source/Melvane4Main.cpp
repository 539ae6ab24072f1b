/*
 * Starts the program by passing its arguments to MelvaneMain, whose result becomes the exit
 * status.
 */
#include "Melvane4Entry.h"

int main(int argc, char** argv) { return jx::MelvaneMain(argc, argv); }
