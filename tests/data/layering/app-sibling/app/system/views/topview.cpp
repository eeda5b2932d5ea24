#include "app/system/kit/connector.h"
#include "app/system/views/topview.h"
#include <QWidget>
