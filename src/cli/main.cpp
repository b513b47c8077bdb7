#include "cli/CliMain.h"
#include "platform/Hardening.h"

int main(int argc, char** argv) {
    vantrel::HardenProcess();
    return vantrel::cli::Main(argc, argv);
}
