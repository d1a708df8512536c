#pragma once

class TgImgEnable;

// Makes AMark show whether a write into the meter is done: a tick, or a greyed one. Off at first.
void WrittenMarkInit(TgImgEnable& AMark);
