/*
 * Reloads the active scene by its build index when a collider whose object is tagged "Player"
 * enters; other colliders are ignored.
 */
#include "flow/DeathPlat.h"

#include "platform/physics/collider.h"
#include "platform/services/scene_loading.h"

using namespace platform;

VELOCORE_REGISTER(DeathPlat)

void DeathPlat::reflect(TypeBuilder<DeathPlat>&) {}

void DeathPlat::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    SceneLoading::LoadScene(SceneLoading::activeSceneBuildIndex());
}
