#include "transfer/DwuRun.h"

int main(int argc, char** argv) { dwucom(argc, argv); }
