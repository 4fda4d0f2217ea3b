#include "catalogue/ui/FZelEditMachine.h"
