#include "ads/AdmobManger.h"

void AdmobManger::OnCreated() {
    if (inst && inst.Get() != this) {
        ah::Destroy(&Object());
        return;
    }
    inst = this;
    ah::KeepAcrossScenes(&Object());
}

bool AdmobManger::IsLoaded() const {
    return false;
}

void AdmobManger::ShowIntetrtitial(int sn) {
    ah::Engine::Get().LoadScene(sn);
}
