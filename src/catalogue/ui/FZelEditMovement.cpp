#include "catalogue/ui/FZelEditMovement.h"
