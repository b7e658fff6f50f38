/*
 * Builds menu buttons from frames of the button sheet, with a sprite for each of the normal,
 * pressed and disabled states. The header's templates wrap an object and a method into a handler
 * and end in the two functions here; they capture the bare object pointer, so the object must
 * outlive the button.
 */
#include "widgets/MenuItemScale.h"

#include "content/ZwoptexUtils.h"

stage::MenuItemSprite* MenuItemScale::create(const char* normal, const char* disabled,
                                             stage::MenuItem::Handler handler) {
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();
    stage::Sprite* normalImage = sheets->getAnNiuAniFrames(normal);
    // Fetched separately from the normal picture, because this one is scaled and moved below.
    stage::Sprite* selectedImage = sheets->getAnNiuAniFrames(normal);
    stage::Sprite* disabledImage = sheets->getAnNiuAniFrames(disabled);
    if (!normalImage) return nullptr;
    if (selectedImage) {
        // The pressed picture is 1.1 times as large and drawn from the item's lower-left
        // corner, so it is moved back by half the growth to stay centred.
        const stage::Size size = selectedImage->getContentSize();
        selectedImage->setScale(1.1f);
        // For a 100 × 60 picture the pressed one is 110 × 66 and moves by (-5, -3), so it stands
        // out equally on opposite sides.
        selectedImage->setPosition(stage::Vec2(-0.05f * size.width, -0.05f * size.height));
    }
    return stage::MenuItemSprite::create(normalImage, selectedImage, disabledImage,
                                         std::move(handler));
}

stage::MenuItemSprite* MenuItemScale::create(const char* frame, stage::MenuItem::Handler handler) {
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();
    stage::Sprite* normalImage = sheets->getAnNiuAniFrames(frame);
    if (!normalImage) return nullptr;
    return stage::MenuItemSprite::create(normalImage, sheets->getAnNiuAniFrames(frame),
                                         sheets->getAnNiuAniFrames(frame), std::move(handler));
}
