// How a surface is drawn: a shader and named colour, float and texture
// properties. Renderers share materials unless a per-renderer instance is
// asked for; materials with the same identity batch into one instanced draw.
// Properties are kept by id (Shader::PropertyToID) in short lists: a
// material sets a handful, and the renderer reads them for every draw.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace Engine {

class Material : public Object {
 public:
  // Null or unknown shaders fall back to "Standard" (logged when unknown by name).
  explicit Material(const Shader* shader = nullptr);
  static std::shared_ptr<Material> Create(const std::string& shaderName);
  // A copy with its own identity and properties.
  static std::shared_ptr<Material> Copy(const Material& source);
  // A material asset (JSON under assets/materials/), loaded once and shared; null (logged) on
  // failure.
  static std::shared_ptr<Material> Load(const std::string& assetPath);

  std::string name;
  int renderQueue = -1;  // -1: the shader's queue

  const Shader* shader() const { return shader_; }
  void SetShader(const Shader* shader);

  void SetColor(const std::string& property, Color value);
  // The material's value, else the global one, else the shader default, else clear.
  Color GetColor(const std::string& property) const;
  void SetFloat(const std::string& property, float value);
  float GetFloat(const std::string& property) const;
  void SetTexture(const std::string& property, std::shared_ptr<Texture2D> texture);
  std::shared_ptr<Texture2D> GetTexture(const std::string& property) const;
  // Set on the material or defined by its shader.
  bool HasProperty(const std::string& property) const;

  // The same by property id.
  void SetColor(int id, Color value);
  Color GetColor(int id) const;
  void SetFloat(int id, float value);
  float GetFloat(int id) const;
  void SetTexture(int id, std::shared_ptr<Texture2D> texture);
  // Null when unset; the pointer stays valid while the material keeps the texture.
  const Texture2D* TextureAt(int id) const;
  std::shared_ptr<Texture2D> GetTexture(int id) const;
  bool HasProperty(int id) const;

  Color color() const { return GetColor(Shader::ColorID()); }
  void SetColor(Color value) { SetColor(Shader::ColorID(), value); }
  std::shared_ptr<Texture2D> mainTexture() const { return GetTexture(Shader::MainTexID()); }
  void SetMainTexture(std::shared_ptr<Texture2D> t) {
    SetTexture(Shader::MainTexID(), std::move(t));
  }
  int queue() const { return renderQueue >= 0 ? renderQueue : shader_->renderQueue; }
  bool transparent() const { return queue() >= 2500; }

  // What the material sets itself, by property id, in the order first set.
  const std::vector<std::pair<int, Color>>& colors() const { return colors_; }
  const std::vector<std::pair<int, float>>& floats() const { return floats_; }
  const std::vector<std::pair<int, std::shared_ptr<Texture2D>>>& textures() const {
    return textures_;
  }

  // Reads {"shader", "color", "mainTexture", "colors": {}, "floats": {}, "textures": {}}; errors
  // are appended.
  static std::shared_ptr<Material> FromJson(const std::string& jsonText, const std::string& where,
                                            std::string& error);

 private:
  const Shader* shader_;
  std::vector<std::pair<int, Color>> colors_;
  std::vector<std::pair<int, float>> floats_;
  std::vector<std::pair<int, std::shared_ptr<Texture2D>>> textures_;
};

}  // namespace Engine
