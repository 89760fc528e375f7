#include "flow/GameManager.h"

#include "bike/pro_bike5.h"
#include "camera/camSwitcher.h"
#include "platform/services/settings.h"

using namespace platform;

VELOCORE_REGISTER(GameManager)

void GameManager::reflect(TypeBuilder<GameManager>& t) {
    t.field("motocross", &GameManager::motocross);
    t.field("sportBike", &GameManager::sportBike);
    t.field("chopBike", &GameManager::chopBike);
    t.field("insPoint", &GameManager::insPoint);
    t.field("camRef", &GameManager::camRef);
    // The bike's air-resistance factor: negative would push the bike on faster the faster it goes.
    t.operation("ChangeTheCC", &GameManager::ChangeTheCC, pro_bike5::airResRange);
}

// Runs while the level is being built, so the camera switcher's Start already sees its target.
void GameManager::Awake() {
    const std::string s = Settings::GetString("Bike");
    // Exact, case-sensitive comparison; anything unknown (or nothing stored) is the sport bike.
    Ref<GameObject> chosen = sportBike;
    if (s == "Motocross") chosen = motocross;
    else if (s == "SportBike") chosen = sportBike;
    else if (s == "ChopBike") chosen = chopBike;

    const Vector3 position = insPoint->position();
    const Quaternion rotation = insPoint->rotation();
    GameObject& bike = gameObject().scene()->Instantiate(*chosen, position, rotation);

    Ref<camSwitcher> cam = camRef->GetComponent<camSwitcher>();
    cam->cameraTarget = &bike.transform();
}

void GameManager::ChangeTheCC(float cc) {
    if (pro_bike5* bike = gameObject().scene()->FindObjectOfType<pro_bike5>()) bike->airRes = cc;
}
