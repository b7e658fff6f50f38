/*
 * Makes AllWuPin and WuPinObject instances, both through stage::createObject.
 */
#include "WuPin.h"

AllWuPin* AllWuPin::create() {
    return stage::createObject<AllWuPin>();
}

WuPinObject* WuPinObject::create() {
    return stage::createObject<WuPinObject>();
}
