// The inventory: where stored progress meets the running game. One instance
// survives scene loads; it mirrors the stored values every frame, fills the
// level-gold labels, and writes every change to the store at once. The gold of
// the running level is the one value it does not store.
#pragma once

#include <engine/behaviour.hpp>
#include <engine/ref.hpp>
#include <engine/text.hpp>

class inventory : public engine::Behaviour {
public:
    static inventory* instance;
    int gold = 0;
    int levelGold = 0;
    float timeSlow = 0;
    float inventoryLaserCount = 0;
    float lightning = 0;
    int bladeDamage = 0;
    bool dellAll = false;
    int vibrationValue = 0;
    int soundValue = 0;
    engine::Ref<engine::TextLabel> goldTXT;
    engine::Ref<engine::TextLabel> newLevelGold;
    int matColorInvventoryValu = 0;

    void ChanceVibrationValue(int vibNumber);
    void ChancematColorInvventoryValu(int colorVal);
    float GetVibrationValu() const;
    void ChanceSoundValue(int soundNumber);
    float GetsoundValue() const;
    void ChanceBladeDamage(int rcnumber);
    int GetBladeDamage() const;
    void ChanceTimeSlow(float rcnumber);
    float GetTimeSlow() const;
    void ChangeLaserC(float lsnumber);
    float GetinventoryLaserCount() const;
    void Changelightning(float psnumber);
    float Getlightning() const;
    void ChangeGold(int sayi);
    int GetGold() const;
    void ChangeLevelGold(int sayi);
    void resetLevelCount();

    void onCreate() override;
    void onStart() override;
    void frameStep() override;
    void onRemove() override;
    void fields(engine::FieldVisitor& v) const override;

private:
    engine::TextLabel* labelNamed(const char* name) const;
};
