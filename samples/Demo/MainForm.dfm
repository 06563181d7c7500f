object FormMain: TFormMain
  Left = 0
  Top = 0
  Caption = 'Customers'
  ClientHeight = 360
  ClientWidth = 480
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  TextHeight = 15
  object LabelSearch: TLabel
    Left = 16
    Top = 19
    Width = 38
    Height = 15
    Caption = '&Search'
    FocusControl = EditSearch
  end
  object LabelName: TLabel
    Left = 296
    Top = 51
    Width = 35
    Height = 15
    Caption = '&Name:'
    FocusControl = EditName
  end
  object LabelCity: TLabel
    Left = 296
    Top = 107
    Width = 24
    Height = 15
    Caption = '&City:'
  end
  object LabelStatus: TLabel
    Left = 16
    Top = 328
    Width = 449
    Height = 15
    Caption = 'Ready'
  end
  object EditSearch: TEdit
    Left = 72
    Top = 16
    Width = 208
    Height = 23
    TabOrder = 0
    OnChange = EditSearchChange
  end
  object ListCustomers: TListBox
    Left = 16
    Top = 48
    Width = 264
    Height = 265
    ItemHeight = 15
    TabOrder = 1
    OnClick = ListCustomersClick
  end
  object EditName: TEdit
    Left = 296
    Top = 72
    Width = 168
    Height = 23
    TabOrder = 2
  end
  object EditCity: TEdit
    Left = 296
    Top = 128
    Width = 168
    Height = 23
    TabOrder = 3
  end
  object ButtonAdd: TButton
    Left = 296
    Top = 168
    Width = 168
    Height = 25
    Caption = '&Add'
    TabOrder = 4
    OnClick = ButtonAddClick
  end
  object ButtonImport: TButton
    Left = 296
    Top = 200
    Width = 168
    Height = 25
    Hint = 'Read customers from a file with one customer a line'
    Caption = '&Import...'
    TabOrder = 5
    OnClick = ButtonImportClick
  end
  object ButtonDelete: TButton
    Left = 296
    Top = 232
    Width = 168
    Height = 25
    Caption = '&Delete'
    TabOrder = 6
  end
  object OpenDialog: TOpenDialog
    Filter = 'Text files (*.csv;*.txt)|*.csv;*.txt'
    Left = 400
    Top = 280
  end
end
