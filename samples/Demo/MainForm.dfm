object FormMain: TFormMain
  Left = 0
  Top = 0
  Caption = 'Inventory'
  ClientHeight = 120
  ClientWidth = 320
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  TextHeight = 15
  object ButtonCount: TButton
    Left = 16
    Top = 16
    Width = 120
    Height = 25
    Caption = 'Count low items'
    TabOrder = 0
    OnClick = ButtonCountClick
  end
  object LabelResult: TLabel
    Left = 16
    Top = 56
    Width = 200
    Height = 15
    Caption = '-'
  end
end
