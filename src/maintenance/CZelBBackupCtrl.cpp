#include "maintenance/CZelBBackupCtrl.h"
