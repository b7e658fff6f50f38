#pragma once
// Scaling buttons from the button sheet.
#include "stage/menu.h"

class MenuItemScale {
  public:
    // Normal picture; selected = the same picture at 1.1 kept centred; disabled picture.
    static stage::MenuItemSprite* create(const char* normal, const char* disabled,
                                         stage::MenuItem::Handler handler);
    // Three sprites of one frame, no scaling.
    static stage::MenuItemSprite* create(const char* frame, stage::MenuItem::Handler handler);

    template <class T>
    static stage::MenuItemSprite* create(const char* normal, const char* disabled, T* target,
                                         void (T::*method)(stage::Ref*)) {
        return create(normal, disabled, bind(target, method));
    }
    template <class T>
    static stage::MenuItemSprite* create(const char* frame, T* target,
                                         void (T::*method)(stage::Ref*)) {
        return create(frame, bind(target, method));
    }

  private:
    template <class T>
    static stage::MenuItem::Handler bind(T* target, void (T::*method)(stage::Ref*)) {
        return [target, method](stage::Ref* sender) { (target->*method)(sender); };
    }
};
